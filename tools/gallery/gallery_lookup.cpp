// The lookup grid: bordered with a header and a sorted column, in a drop-down without header or
// lines, and with a current cell, in each painter. The lookup combo box over a table of grades,
// closed and open, with one list column and with two.
#include "controls/dbedit/cxDBLookupComboBox.h"
#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"
#include "controls/dbedit/cxEditRepositoryItems.h"
#include "controls/dbedit/cxLookupGrid.h"
#include "platform/Forms.h"
#include "platform/db/MemDS.h"

#include "Gallery.h"

#include <QCoreApplication>
#include <QImage>

#include <functional>
#include <memory>

using namespace cx;
using namespace platform;
using namespace gallery;

namespace {

using GalleryLookupGrid = PaintedBy<TcxLookupGrid>;

// Prices are kept as text; they all have the form d.ddd, so ascending text order matches numeric
// order, with 0.899 first and 1.799 last.
const char* const kGrades[][2] = {{"Unleaded 95", "1.689"}, {"Super 98", "1.799"}, {"Diesel", "1.599"},
                                  {"LPG", "0.989"},         {"AdBlue", "0.899"},   {"Premium Diesel", "1.729"},
                                  {"E10", "1.649"},         {"Kerosene", "1.249"}};

void FillGrades(TcxCustomLookupGrid& grid)
{
    // Columns and values are added between BeginGridUpdate and EndGridUpdate, so the grid updates
    // once at the end.
    grid.BeginGridUpdate();
    for (const char* caption : {"Grade", "Price"}) {
        TcxLookupGridColumn* column = grid.Columns().AddColumn();
        column->SetCaption(QString::fromLatin1(caption));
        column->SetColumnValueTypeClass(TcxStringValueType::Instance());
    }
    TcxCustomDataController& data = grid.DataController();
    // The record count is set before any value is written; each of the eight records then gets its
    // grade in item 0 and its price in item 1.
    data.ChangeRecordCount(int(std::size(kGrades)));
    for (int r = 0; r < int(std::size(kGrades)); ++r)
        for (int c = 0; c < 2; ++c) data.WriteItemValue(r, c, Variant(QString::fromLatin1(kGrades[r][c])));
    grid.EndGridUpdate();
}

void DrawLookupGrids(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    using Setup = std::function<void(GalleryLookupGrid&)>;
    const std::pair<const char*, Setup> states[] = {
        {"header, sorted by price", [](GalleryLookupGrid& g) {
             // Sorting the price column ascending puts AdBlue at 0.899 first and Super 98 at 1.799
             // last.
             g.Columns().Column(1)->SetSortOrder(soAscending);
             g.FocusRow(2);
         }},
        {"drop-down, no header, no lines", [](GalleryLookupGrid& g) {
             g.SetInPopupMode(true);
             g.Options().SetShowHeader(false);
             g.Options().SetGridLines(glNone);
             g.FocusRow(1);
         }},
        {"current cell, vertical lines", [](GalleryLookupGrid& g) {
             // With row select off, only the cell in column 1 of the focused row is marked as
             // current, not the whole row.
             g.Options().SetRowSelect(false);
             g.Options().SetGridLines(glVertical);
             g.FocusRow(3);
             g.SetCurrentColumnIndex(1);
             g.Columns().Column(0)->SetSortOrder(soDescending);
         }},
        {"scrolled to the end", [](GalleryLookupGrid& g) {
             // Row 7 is the last of the eight, and MakeFocusedRowVisible scrolls the grid so that
             // it shows.
             g.FocusRow(7);
             g.MakeFocusedRowVisible();
         }},
    };
    s.Row("Lookup grid: header with a sort mark, drop-down list, current cell, scrolled");
    for (const auto& [label, setup] : states) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 220, 150);
        std::unique_ptr<GalleryLookupGrid> grid = Create<GalleryLookupGrid>(&form);
        // The painter is set before the grid is filled and set up, so everything below runs under
        // that painter.
        grid->painter = p;
        grid->SetBounds(0, 0, 200, 130);
        FillGrades(*grid);
        setup(*grid);
        // FitHeightToRows is given the height inside the top and bottom borders, and the borders
        // are added back to its result; with a 1-pixel border it gets 128.
        grid->SetHeight(grid->FitHeightToRows(130 - 2 * grid->BorderThickness()) + 2 * grid->BorderThickness());
        form.Show();
        QCoreApplication::processEvents();  // the queued window creation shows the scroll bar
        grid->Repaint();
        // Only the grid is grabbed, not the form around it.
        const QImage image = grid->grab().toImage();
        s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
        form.Hide();
    }
}

// The grades as a table: ID, GRADE, PRICE.
std::unique_ptr<TMemDataSet> GradesTable()
{
    // IDs run from 1 to 8 in the order of kGrades, and First moves to the first record before the
    // table is handed out.
    auto table = std::make_unique<TMemDataSet>();
    table->FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    table->FieldDefs().Add(QStringLiteral("GRADE"), ftString, 30);
    table->FieldDefs().Add(QStringLiteral("PRICE"), ftString, 10);
    table->CreateDataSet();
    for (int r = 0; r < int(std::size(kGrades)); ++r)
        table->AppendRecord({r + 1, QString::fromLatin1(kGrades[r][0]), QString::fromLatin1(kGrades[r][1])});
    table->First();
    return table;
}

void DrawLookupComboBoxes(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Lookup combo box: closed, open; two list columns with a header, open");
    // The table and its source are declared before the loop, so they outlive each combo box that
    // lists from them.
    const std::unique_ptr<TMemDataSet> table = GradesTable();
    TDataSource source;
    source.SetDataSet(table.get());
    struct Case {
        const char* label;
        const char* fields;
        bool open;
    };
    for (const Case& c : {Case{"closed", "GRADE", false}, Case{"open", "GRADE", true},
                          Case{"two columns, open", "GRADE;PRICE", true}}) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 190, 30);
        std::unique_ptr<TcxLookupComboBox> combo = Create<TcxLookupComboBox>(&form);
        TcxLookupComboBoxProperties& properties = combo->Properties();
        properties.SetListSource(&source);
        properties.SetKeyFieldNames(QStringLiteral("ID"));
        properties.SetListFieldNames(QString::fromLatin1(c.fields));
        // The header shows only when there is more than one list column: "GRADE" alone has none,
        // while "GRADE;PRICE" gives two columns and a header.
        properties.ListOptions().SetShowHeader(properties.ListColumnCount() > 1);
        TcxCustomLookupEdit& chosen = *combo;
        if (!ChooseLookAndFeel(chosen.Style().LookAndFeel(), p, [&chosen] { return chosen.LookAndFeelPainter(); }))
            return;
        combo->SetBounds(4, 4, 170, 21);
        // Key 3 is the ID of the third record, Diesel, so every case shows Diesel.
        combo->SetEditValue(Variant(3));
        TMouse::SetCursorPos({-1000, -1000});
        form.Show();
        SettlePopupEvents();
        if (c.open) {
            combo->ChangeDroppedDown(true);
            SettlePopupEvents();
        }
        AddDropDownItem(s, c.label, form, *combo);
        // The popup is closed and settled before the combo box is destroyed.
        combo->ChangeDroppedDown(false);
        SettlePopupEvents();
        combo.reset();
        form.Hide();
    }
}

const GalleryRegistration kLookupGrids("lookup", 90, "lookup grid", &DrawLookupGrids);
const GalleryRegistration kLookupComboBoxes("lookup", 91, "lookup combo box", &DrawLookupComboBoxes);
// The lookup combo box unit and the repository item units, including the value-type and field-type
// defaults, are registered for this section.
const GalleryUnitRegistration kLookupComboBoxUnit(&cxDBLookupComboBoxUnit);
const GalleryUnitRegistration kRepositoryItemsUnit(&cxEditRepositoryItemsUnit);
const GalleryUnitRegistration kValueTypeDefaultsUnit(&cxEditDataRegisteredRepositoryItemsUnit);
const GalleryUnitRegistration kFieldTypeDefaultsUnit(&cxEditDBRegisteredRepositoryItemsUnit);

}  // namespace
