// Mask edits of each kind, empty and filled, in each look-and-feel.
#include "Gallery.h"

#include "controls/edit/cxMaskEdit.h"
#include "platform/Forms.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <memory>

namespace {

using namespace cx;
using namespace platform;
using gallery::Sheet;

// One picture's inputs: the label under it, the mask kind and mask text given to the editor's
// properties, the value set before the grab, and whether the editor takes the focus.
struct GalleryMask {
    const char* label;
    TcxEditMaskKind kind;
    const char* mask;
    const char* value;  // empty: the editor is shown empty
    bool focused;
    // Read only when focused is true. On -1 the caret goes to the length of MaskedText().
    // "standard, typing" uses 8, which is just after the eight characters of "(555) 12".
    int caret = -1;  // focused: where the caret stands, -1 at the end
};

// Builds one row with one picture per entry of masks. Each picture gets its own form holding one
// mask edit, which is grabbed to an image and drawn into a sheet item.
void DrawMaskEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    const GalleryMask masks[] = {
        {"standard, empty", TcxEditMaskKind::emkStandard, "(000) 000-0000;1;_", "", false},
        {"standard, filled", TcxEditMaskKind::emkStandard, "(000) 000-0000;1;_", "(555) 123-4567", false},
        {"standard, typing", TcxEditMaskKind::emkStandard, "(000) 000-0000;1;_", "(555) 12", true, 8},
        {"reg. expr., empty", TcxEditMaskKind::emkRegExpr, "\\d+'.'\\d\\d", "", false},
        {"reg. expr., filled", TcxEditMaskKind::emkRegExpr, "\\d+'.'\\d\\d", "1234.56", false},
        {"forced literals, empty", TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d\\d\\d", "", true},
        {"forced literals, filled", TcxEditMaskKind::emkRegExprEx, "'+'\\d\\d'-'\\d\\d\\d\\d", "+12-3456", false},
    };
    s.Row("Mask edits: standard (template shown), regular expression, forced literals; empty and filled");
    for (const GalleryMask& m : masks) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 128, 30);
        std::unique_ptr<TcxMaskEdit> edit = Create<TcxMaskEdit>(&form);
        // A false result leaves this and every later entry undrawn, so the row keeps only the
        // pictures made so far.
        if (!gallery::ChooseLookAndFeel(edit->Style().LookAndFeel(), p, [&edit] { return edit->LookAndFeelPainter(); }))
            return;
        edit->SetBounds(4, 4, 120, 21);
        edit->Properties().SetMaskKind(m.kind);
        edit->Properties().SetEditMask(QString::fromUtf8(m.mask));
        // The template of blanks and literals is shown even with no value, which is what the
        // "empty" entries picture.
        edit->Properties().SetAlwaysShowBlanksAndLiterals(true);
        // The test reads the first character, so an empty value string leaves the edit value
        // unset.
        if (*m.value) edit->SetEditValue(Variant(QString::fromUtf8(m.value)));
        // Moves the pointer far off the form, away from the editor, before it is painted.
        TMouse::SetCursorPos({-1000, -1000});
        // A focused entry needs a shown and active form before its inner line edit can take the
        // focus. The loop pumps events at most 50 times and goes on even if the form never becomes
        // active.
        if (m.focused) {
            form.Show();
            form.activateWindow();
            for (int turn = 0; turn < 50 && !form.isActiveWindow(); ++turn) QCoreApplication::processEvents();
            edit->InnerLineEdit()->LineEdit()->setFocus();
            QCoreApplication::processEvents();
            // The caret is placed last, after the focus events have been processed.
            edit->InnerLineEdit()->LineEdit()->setCursorPosition(m.caret < 0 ? int(edit->MaskedText().size()) : m.caret);
        }
        form.Repaint();
        edit->Repaint();
        // The grab is as wide as the form and 8 pixels taller than the editor, which stands 4
        // pixels down. A 21-pixel editor gives a 128 by 29 image.
        const QImage image = form.grab(QRect(0, 0, 128, edit->Height() + 8)).toImage();
        s.Item(m.label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
        form.Hide();
    }
}

// Registers DrawMaskEdits with the gallery during static initialization of this file.
const gallery::GalleryRegistration kMaskEdits("masks", 72, "mask edits", &DrawMaskEdits);
const gallery::GalleryUnitRegistration kMaskEditUnit(&cxMaskEditUnit);

}  // namespace
