// What the repository-item and lookup-grid tests share: the painter units in the painters' test
// palette, the edit framework, the text and button edits, the typed repository items and the
// default-editor registries started, in the program's order; and a lookup grid placed on a form.
#pragma once

#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"
#include "controls/dbedit/cxEditRepositoryItems.h"
#include "controls/dbedit/cxLookupDBGrid.h"
#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxEdit.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"
#include "platform/Forms.h"

#include "PainterTestSupport.h"

#include <QRect>

#include <memory>
#include <string>
#include <vector>

namespace lookuptest {

using namespace cx;
using namespace platform;

class LookupUnits {
public:
    LookupUnits()
    {
        m_units = std::make_unique<TUnitInitList>(std::vector<TUnitInitialization>{
            cxGraphicsUnit(), cxEditUnit(), cxTextEditUnit(), cxButtonEditUnit(), cxEditRepositoryItemsUnit(),
            cxEditDataRegisteredRepositoryItemsUnit(), cxEditDBRegisteredRepositoryItemsUnit()});
        m_units->InitializeAll();
    }
    ~LookupUnits() { m_units.reset(); }
    TUnitInitList& Units() { return *m_units; }

private:
    paintertest::PainterUnits m_painters;
    std::unique_ptr<TUnitInitList> m_units;
};

// A lookup grid (or a descendant) on `form` at `bounds`, keyed by ID, with a column for each of
// `fields` of `source`.
template <class Grid = TcxLookupDBGrid>
Grid* PlaceLookupDBGrid(TForm& form, const QRect& bounds, const QString& fields, TDataSource& source)
{
    auto* grid = CreateHeld<Grid>(&form);
    grid->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    grid->CreateColumnsForFieldNames(fields);
    grid->SetKeyFieldNames(QStringLiteral("ID"));
    grid->SetDataSource(&source);
    return grid;
}

// The texts the cells of a column show in the rows the grid lays out, one blank apart.
inline std::string ShownTexts(const TcxCustomLookupGrid& grid, int column)
{
    std::string out;
    for (const TcxLookupGridRowViewInfo& row : grid.ViewInfo().Rows()) {
        const auto* text = dynamic_cast<const TcxCustomTextEditViewInfo*>(row.Cells[size_t(column)].EditViewInfo.get());
        out += (out.empty() ? "" : " ") + (text ? text->Text.toStdString() : std::string("(no text)"));
    }
    return out;
}

}  // namespace lookuptest
