// What the tests of the check box, group boxes, radio and push buttons share: the painter and
// edit units and the buttons' own units started in the painters' test palette, and a shown form
// that holds the focus.
#pragma once

#include "controls/edit/cxEdit.h"
#include "controls/editors/cxCheckBox.h"

#include "platform/Forms.h"

#include "PainterTestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace buttonstest {

using namespace cx;
using namespace platform;

class ButtonUnits {
public:
    // `backend`: the visual styles the painters see (none by default).
    explicit ButtonUnits(std::unique_ptr<TdxThemeBackend> backend = nullptr) : m_painters(std::move(backend))
    {
        m_units = std::make_unique<TUnitInitList>(
            std::vector<TUnitInitialization>{cxGraphicsUnit(), cxEditUnit(), cxCheckBoxUnit()});
        m_units->InitializeAll();
    }
    ~ButtonUnits() { m_units.reset(); }

private:
    paintertest::PainterUnits m_painters;
    std::unique_ptr<TUnitInitList> m_units;
};

using paintertest::PaintCounter;

// A form shown and active, so that focus and keys reach its controls.
class ButtonFormTest : public ::testing::Test {
protected:
    explicit ButtonFormTest(std::unique_ptr<TdxThemeBackend> backend = nullptr) : units(std::move(backend)) {}
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 320, 240);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }

    ButtonUnits units;
    std::unique_ptr<TForm> form;
};

}  // namespace buttonstest
