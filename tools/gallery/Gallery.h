// The gallery's sheets and the sections drawn on them. Each family of controls has a source file of
// its own in this folder that registers its sections (and the units its controls need) with static
// registrations, so that families are added without touching one another:
//   const GalleryRegistration kCheckBoxes("editors", 20, "check boxes", &DrawCheckBoxes);
//   const GalleryUnitRegistration kUnits(&cxCheckBoxUnit);
// Every sheet is drawn once per painter into "<sheet>-<painter>.png".
#pragma once

#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "platform/Graphics.h"
#include "platform/UnitInit.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace platform {
class TForm;
}
namespace cx {
class TcxCustomDropDownEdit;
}

namespace gallery {

// Lays labelled elements out in rows on one sheet; the sheet grows as rows are added.
class Sheet {
public:
    explicit Sheet(const QString& title);

    // A new row under a heading.
    void Row(const QString& heading);

    // One element of w by h with a label under it, drawn by `draw` into its rectangle.
    void Item(const QString& label, int w, int h,
              const std::function<void(cx::TcxCanvas&, const platform::TRect&)>& draw);

    bool Save(const QString& fileName, int scale) const;

private:
    void Text(const QString& text, int x, int y, bool bold);
    void EnsureHeight(int bottom);

    QImage m_image;
    std::unique_ptr<platform::TCanvas> m_canvas;
    std::unique_ptr<cx::TcxCanvas> m_cx;
    int m_x = 8, m_y = 0, m_rowHeight = 0;
};

// A control drawn by the sheet's painter whatever its look-and-feel says.
template <class Control>
class PaintedBy : public Control {
public:
    cx::TcxCustomLookAndFeelPainterClass painter = nullptr;

protected:
    using Control::Control;
    cx::TcxCustomLookAndFeelPainterClass PainterClass() const override
    {
        return painter ? painter : Control::PainterClass();
    }
};

using GalleryDraw = void (*)(Sheet& sheet, cx::TcxCustomLookAndFeelPainterClass painter);

struct GallerySection {
    QString sheet;
    int order;  // sections of one sheet are drawn by ascending order
    QString name;
    GalleryDraw draw;
};

// Sections in registration order, and the units the registered controls need.
const std::vector<GallerySection>& GallerySections();
const std::vector<platform::TUnitInitialization (*)()>& GalleryUnits();

// Sets the look-and-feel whose painter (as `painter` answers it) is `p`; false when none brings it.
bool ChooseLookAndFeel(cx::TcxLookAndFeel& lookAndFeel, cx::TcxCustomLookAndFeelPainterClass p,
                       const std::function<cx::TcxCustomLookAndFeelPainterClass()>& painter);

// Turns the event loop until posted work (a popup opening, a repaint) has run.
void SettlePopupEvents();
// The drop-down editor on its form and, when its popup is open, the popup drawn where it opened.
void AddDropDownItem(Sheet& s, const char* label, platform::TForm& form, cx::TcxCustomDropDownEdit& edit);
// Shows the form with the mouse away, drops the editor down when `open`, adds the item and closes
// the popup again; `settle` runs until what the form and the popup show is complete (an editor
// whose popup fills itself in the background waits for that).
void AddDropDownSnapshot(Sheet& s, const char* label, platform::TForm& form, cx::TcxCustomDropDownEdit& edit, bool open,
                         const std::function<void()>& settle = SettlePopupEvents);

struct GalleryRegistration {
    GalleryRegistration(const char* sheet, int order, const char* name, GalleryDraw draw);
};

struct GalleryUnitRegistration {
    explicit GalleryUnitRegistration(platform::TUnitInitialization (*unit)());
};

}  // namespace gallery
