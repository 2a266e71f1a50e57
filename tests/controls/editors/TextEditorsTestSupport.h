// What the text-based editors' tests share: one editor on a shown form beside a plain line edit
// that takes the focus away from it.
#pragma once

#include "../edit/EditTestSupport.h"

#include "controls/data/cxFormats.h"
#include "controls/edit/cxEdit_Repository.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace texteditorstest {

// The format settings in force for a scope, and the format controller reading them.
class LocaleFormats {
public:
    explicit LocaleFormats(const platform::TFormatSettings& settings) : m_scoped(settings)
    {
        cx::FormatControllerInstance().Refresh();
    }
    ~LocaleFormats() { cx::FormatControllerInstance().Refresh(); }

private:
    platform::ScopedFormatSettings m_scoped;
};

template <class TEdit>
class EditorOnFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<platform::TForm>();
        form->SetBounds(0, 0, 300, 200);
        edit = platform::CreateHeld<TEdit>(form.get());
        edit->SetBounds(10, 10, 200, 21);
        next = new QLineEdit(form.get());
        next->setGeometry(10, 100, 150, 21);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Focus(next);  // the form gave the editor the focus
    }
    void TearDown() override { form.reset(); }
    QLineEdit* Inner() const { return edit->InnerLineEdit()->LineEdit(); }
    void Focus(QWidget* widget)
    {
        widget->setFocus();
        QApplication::processEvents();
    }

    edittest::EditUnits units;
    std::unique_ptr<platform::TForm> form;
    TEdit* edit = nullptr;
    QLineEdit* next = nullptr;
};

// A repository item of one properties class, and a host that shares its settings and counts what
// it is told of them.
template <class TProperties>
class ItemOf : public cx::TcxEditRepositoryItem {
public:
    cx::TcxCustomEditPropertiesClass PropertiesClass() const override { return TProperties::StaticClass(); }
    TProperties& Shared() const { return static_cast<TProperties&>(Properties()); }
};

class CountingItemHost : public cx::IcxRepositoryItemSubscriber {
public:
    void RepositoryItemDropped(cx::TcxEditRepositoryItem*) override {}
    void RepositoryItemPropertiesChanged(cx::TcxEditRepositoryItem*) override { ++changes; }
    int changes = 0;
};

}  // namespace texteditorstest
