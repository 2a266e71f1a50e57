// What the drop-down editors' tests share: a form shown and active with a drop-down editor's line
// focused, and F4 pressed on that line until the popup is open.
#pragma once

#include "controls/edit/cxDropDownEdit.h"
#include "controls/edit/cxEditPopupWindow.h"

#include "platform/Forms.h"

#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dropdowntest {

// The focus events that reach a widget.
class FocusEventCounter : public QObject {
public:
    explicit FocusEventCounter(QWidget* widget) { widget->installEventFilter(this); }
    int ins = 0;
    int outs = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        ins += e->type() == QEvent::FocusIn;
        outs += e->type() == QEvent::FocusOut;
        return false;
    }
};

inline QLineEdit* DropDownLine(cx::TcxCustomDropDownEdit& edit) { return edit.InnerLineEdit()->LineEdit(); }

// The form shows, takes the activation and the editor's line the focus.
inline void ShowWithDropDownFocused(platform::TForm& form, cx::TcxCustomDropDownEdit& edit)
{
    form.Show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    DropDownLine(edit)->setFocus();
    QApplication::processEvents();
}

inline void OpenDropDownByF4(cx::TcxCustomDropDownEdit& edit)
{
    QTest::keyClick(DropDownLine(edit), Qt::Key_F4);
    ASSERT_TRUE(testsupport::WaitUntil([&edit] { return edit.IsPopupOpen(); }));
}

// A click in the middle of an open popup's close button.
inline void ClickPopupCloseButton(cx::TcxCustomEditPopupWindow& popup)
{
    const auto b = popup.EditViewInfo().Layout.CloseButton;
    ASSERT_FALSE(b.IsEmpty());
    const QPoint middle((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    QTest::mouseMove(&popup, middle);
    QTest::mouseClick(&popup, Qt::LeftButton, {}, middle);
    QApplication::processEvents();
}

// The open popup's grip dragged by `delta` with the left button, pressed, moved and let go.
inline void DragPopupGrip(cx::TcxCustomDropDownEdit& edit, QPoint delta)
{
    cx::TcxCustomEditPopupWindow* popup = edit.PopupWindow();
    const cx::TRect grip = popup->EditViewInfo().Layout.GripZone;
    ASSERT_FALSE(grip.IsEmpty());
    const QPoint start((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2);
    auto send = [popup](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, popup->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(popup, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(cx::TcxCustomEditPopupWindow::SizingActive());
    send(QEvent::MouseMove, start + delta, Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(popup->SizeFrame(), nullptr);
    send(QEvent::MouseButtonRelease, start + delta, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(cx::TcxCustomEditPopupWindow::SizingActive());
    EXPECT_TRUE(edit.IsPopupOpen());
}

// Lookup data that write down the notices the drop-down editor sends them about its popup.
class NoticeLoggingLookupData : public cx::TcxCustomTextEditLookupData {
public:
    NoticeLoggingLookupData(cx::IcxLookupDataOwner& owner, std::shared_ptr<std::vector<std::string>> log)
        : TcxCustomTextEditLookupData(owner), m_log(std::move(log))
    {
    }
    void NotifyPopupInitialized() override { m_log->push_back("initialized"); }
    void LocateOnPopup(const QString& text) override { m_log->push_back("locate " + text.toStdString()); }
    void SyncListWithCurrentKey() override
    {
        m_log->push_back("list synced");
        TcxCustomTextEditLookupData::SyncListWithCurrentKey();
    }
    void DetachList() override
    {
        m_log->push_back("detached");
        TcxCustomTextEditLookupData::DetachList();
    }

private:
    std::shared_ptr<std::vector<std::string>> m_log;
};

// A drop-down editor with those lookup data; the log outlives the editor.
template <typename Edit>
class NoticeLoggingEdit : public Edit {
public:
    std::shared_ptr<std::vector<std::string>> notices = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<cx::TcxCustomTextEditLookupData> CreateLookupData() override
    {
        return std::make_unique<NoticeLoggingLookupData>(*this, notices);
    }

protected:
    using Edit::Edit;
};

}  // namespace dropdowntest
