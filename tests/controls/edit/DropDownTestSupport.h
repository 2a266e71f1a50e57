// What the drop-down editors' tests share: a form shown and active with a drop-down editor's line
// focused, and F4 pressed on that line until the popup is open.
#pragma once

#include "controls/edit/cxDropDownEdit.h"

#include "platform/Forms.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dropdowntest {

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
