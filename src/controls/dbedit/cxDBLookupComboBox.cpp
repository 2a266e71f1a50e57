/*
 * The properties make their lookup DB grid when they are constructed and keep it as the drop-down
 * list, passing list columns, source, options, events and appearance on to it. A change of the
 * grid's options, or of its data source through SetListSource, is reported as a change of the
 * properties. The destructor stops listening to the list data and detaches the options handler
 * before the grid is freed with the members. The filter helper sets up lookup properties as a
 * fixed, sizeable, incrementally filtered list with only equality operators, and the unit's
 * start-up and finalization register and unregister the editor with that helper.
 */
#include "controls/dbedit/cxDBLookupComboBox.h"

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Streaming.h"

#include <QScopeGuard>

namespace cx {

using namespace platform;

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxLookupComboBoxProperties::TClass::EditClass() const { return TcxLookupComboBox::StaticClass(); }

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* owner)
    : TcxCustomDBLookupEditProperties(owner), m_grid(Create<TcxLookupDBGrid>())
{
    m_grid->SetInPopupMode(true);
    // The editor keeps the focus: the list is driven by its keys and only clicked, and takes no
    // focus either when a window system activates the popup it is shown in.
    m_grid->SetFocusOnClick(false);
    m_grid->SetTabStop(false);
    m_grid->Options().OnChanged = [this](TObject*) { ListOptionsChanged(); };
    // Undone by StopListeningToListData in the destructor.
    ListenToListData();
}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties()
{
    StopListeningToListData();
    // The grid is freed only after this body runs, with the members, so the handler that captures
    // this is cleared first; otherwise a late options change could call into properties that are
    // being destroyed.
    m_grid->Options().OnChanged = nullptr;
}

void TcxLookupComboBoxProperties::SetListColumns(const TcxLookupGridColumns& columns)
{
    m_grid->AssignColumns(columns);
    // Example: with 5 columns and display column 4, assigning 3 columns sets it to 2; assigning
    // none sets it to -1.
    if (DisplayColumnIndex() >= ListColumnCount()) SetDisplayColumnIndex(ListColumnCount() - 1);
}

void TcxLookupComboBoxProperties::SetListSource(TDataSource* source)
{
    // The same source again runs no checks and sends no change signal.
    if (m_grid->DataSource() == source) return;
    // Both checks run before the grid changes, so if one raises, the grid keeps its old source; a
    // null source skips the circular check.
    CheckNotDefinedByLookupField();
    if (source) CheckNoCircularLink(source->DataSet());
    m_grid->SetDataSource(source);
    SignalChanged();
}

int TcxLookupComboBoxProperties::ListColumnsWidth() const
{
    int width = 0;
    // No columns give a width of 0.
    for (int i = 0; i < ListColumnCount(); ++i) width += ListColumns().Column(i)->Width();
    return width;
}

void TcxLookupComboBoxProperties::SetListEvents(TcxLookupListEvents events)
{
    // The handlers are moved into the grid and replace any set earlier.
    m_grid->OnFocusedRowChanged = std::move(events.FocusedRowChanged);
    m_grid->OnCloseUp = std::move(events.CloseUp);
}

void TcxLookupComboBoxProperties::ApplyListAppearance(TcxLookAndFeel& lookAndFeel, TColor color, const TFont& font)
{
    m_grid->LookAndFeel().AttachToMaster(&lookAndFeel);
    m_grid->SetColor(color);
    m_grid->SetFont(font);
}

void TcxLookupComboBoxProperties::AddListColumnForField(const QString& fieldName)
{
    // The lookup by field name ignores letter case, so "id" is not added when a column shows "ID".
    if (fieldName.isEmpty() || ListColumnIndexOfField(fieldName) >= 0) return;
    BeginListColumnsUpdate();
    // The guard ends the grid update even if adding the column throws, so begin and end stay
    // paired.
    const auto end = qScopeGuard([this] { EndListColumnsUpdate(); });
    auto* column = static_cast<TcxLookupDBGridColumn*>(ListColumns().AddColumn());
    column->SetFieldName(fieldName);
    // Index 0 puts the new column first and moves the existing ones one place to the right.
    column->SetIndex(0);
}

TField* TcxLookupComboBoxProperties::ListColumnField(int index) const
{
    // An out-of-range index gives nullptr, where DBColumn would otherwise be handed a bad index.
    return index >= 0 && index < ListColumnCount() ? m_grid->DBColumn(index)->Field() : nullptr;
}

QString TcxLookupComboBoxProperties::ListColumnFieldName(int index) const
{
    return index >= 0 && index < ListColumnCount() ? m_grid->DBColumn(index)->FieldName() : QString();
}

int TcxLookupComboBoxProperties::ListColumnIndexOfField(const QString& name) const
{
    for (int i = 0; i < ListColumnCount(); ++i)
        if (ListColumnFieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TcxLookupComboBoxProperties::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxLookupComboBoxProperties*>(source);
    // A source of any other class is left wholly to the base class.
    if (!other) return TcxCustomDBLookupEditProperties::Assign(source);
    LockChanges();
    // The guard unlocks even if a setter throws.
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    SetListOptions(other->ListOptions());
    // A list defined by a lookup field keeps its own source and columns; only the options are
    // copied.
    if (!IsDefinedByLookupField()) {
        SetListSource(other->ListSource());
        SetListColumns(other->ListColumns());
    }
    TcxCustomDBLookupEditProperties::Assign(source);
}

// ---- filter fields --------------------------------------------------------------------------

const TObject::TClass* TcxFilterLookupComboBoxHelper::TClass::EditClassForFilter() const
{
    return TcxLookupComboBox::StaticClass();
}

void TcxFilterLookupComboBoxHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                                  const TcxCustomEditProperties& source,
                                                                  bool keepButtons) const
{
    // The combo box setup runs first, and the lookup settings below are applied on top of it.
    TcxFilterComboBoxHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    auto* lookup = dynamic_cast<TcxCustomLookupEditProperties*>(&properties);
    // Properties that are not lookup properties keep just the combo box setup.
    if (!lookup) return;
    lookup->SetDropDownAutoSize(true);
    lookup->SetDropDownListStyle(lsFixedList);
    lookup->SetDropDownSizeable(true);
    lookup->SetIncrementalFiltering(true);
}

bool TcxFilterLookupComboBoxHelper::TClass::KeepsDefaultValuesProvider(const TcxCustomEditProperties& source) const
{
    const auto* lookup = dynamic_cast<const TcxCustomLookupEditProperties*>(&source);
    // Any other properties, or lookup properties with a list of their own, give false.
    return lookup && lookup->IsDefinedByLookupField();
}

void TcxFilterLookupComboBoxHelper::TClass::FilterOperatorSet(TcxValueTypeClass, const TcxCustomEditProperties*, TcxFilterOperators& operators,
                                                              bool) const
{
    // Equal, not equal, in the list, not in the list: a key has no order and no pattern.
    operators = EqualityFilterOperators(false);
}

platform::TUnitInitialization cxDBLookupComboBoxUnit()
{
    return {"cxDBLookupComboBox",
            [] {
                RegisterEditorUnit(TcxLookupComboBoxProperties::StaticClass(), scxSEditRepositoryLookupComboBoxItem,
                                   TcxFilterLookupComboBoxHelper::StaticClass());
            },
            [] {
                UnregisterEditorUnit(TcxLookupComboBoxProperties::StaticClass(),
                                     TcxFilterLookupComboBoxHelper::StaticClass());
            }};
}

void TcxLookupComboBoxProperties::DefineProperties(platform::TFiler& filer)
{
    TcxCustomDBLookupEditProperties::DefineProperties(filer);
    // A list that a lookup field defines stores no key fields or display column of its own.
    const QString keyFieldNames = KeyFieldNames();
    // Key field names are written only when there are some and the list is its own; loading them
    // calls SetKeyFieldNames.
    DefineString(filer, "KeyFieldNames", keyFieldNames, !keyFieldNames.isEmpty() && !IsDefinedByLookupField(),
                 [this](const QString& v) { SetKeyFieldNames(v); });
    DefineCollection(filer, "ListColumns", ListColumns(), ListColumns().Count() > 0);
    const int listFieldIndex = ListFieldIndex();
    // ListFieldIndex is written only when it is non-zero and the list is its own.
    DefineInteger(filer, "ListFieldIndex", listFieldIndex, listFieldIndex != 0 && !IsDefinedByLookupField(),
                  [this](int v) { SetListFieldIndex(v); });
    // The list options are always written.
    filer.DefinePersistent("ListOptions", &ListOptions());
}

}  // namespace cx
