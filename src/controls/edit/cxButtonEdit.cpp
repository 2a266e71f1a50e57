/*
 * Implements the button edit's properties and editor. New properties start with one default
 * ellipsis button. The editor honours three style values that its mask-edit base ignores. The
 * Buttons collection is always streamed. Two unit initializations register and unregister the text
 * edit and button edit properties classes with the editors' registry, each with its own repository
 * caption and filter helper.
 */
#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/edit/cxFilterControlUtils.h"

namespace cx {

TcxCustomEditClass TcxCustomButtonEditProperties::TClass::EditClass() const { return TcxButtonEdit::StaticClass(); }

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(platform::TPersistent* owner)
    : TcxCustomMaskEditProperties(owner)
{
    // Added in the constructor, so every properties object starts with exactly this one button.
    TcxEditButton* button = Buttons().AddButton();
    button->SetKind(bkEllipsis);
    button->SetDefault(true);
}

TcxContainerStyleValues TcxCustomButtonEdit::IgnoredStyleValues() const
{
    constexpr TcxContainerStyleValues kButtonValues = (1u << 10) | (1u << 11) | (1u << 13);
    // Clearing these three bits from the inherited ignored set makes the button edit honour the
    // matching style values.
    return TcxCustomMaskEdit::IgnoredStyleValues() & ~kButtonValues;
}

platform::TUnitInitialization cxTextEditUnit()
{
    return {"cxTextEdit",
            [] {
                RegisterEditorUnit(TcxTextEditProperties::StaticClass(), scxSEditRepositoryTextItem,
                                   TcxFilterTextEditHelper::StaticClass());
            },
            [] { UnregisterEditorUnit(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass()); }};
}

platform::TUnitInitialization cxButtonEditUnit()
{
    return {"cxButtonEdit",
            [] { RegisterEditorUnit(TcxButtonEditProperties::StaticClass(), scxSEditRepositoryButtonItem, nullptr); },
            [] { UnregisterEditorUnit(TcxButtonEditProperties::StaticClass(), nullptr); }};
}


void TcxCustomButtonEditProperties::DefineProperties(platform::TFiler& filer)
{
    TcxCustomMaskEditProperties::DefineProperties(filer);
    // Always: no buttons at all differs from the one a button edit starts with.
    DefineCollection(filer, "Buttons", Buttons(), true);
}

}  // namespace cx
