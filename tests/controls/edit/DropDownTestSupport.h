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

}  // namespace dropdowntest
