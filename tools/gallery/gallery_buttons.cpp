// The buttons and checks in every look-and-feel: check boxes, radio buttons, push buttons in their
// states, group boxes with captions on each side, and a radio group.
#include "Gallery.h"
#include "GalleryPlainTheme.h"

#include "controls/editors/cxButtons.h"
#include "controls/editors/cxCheckBox.h"
#include "controls/editors/cxGroupBox.h"
#include "controls/editors/cxRadioGroup.h"

#include "platform/ActnList.h"
#include "platform/Forms.h"
#include "platform/ImgList.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <memory>

using namespace cx;
using namespace platform;
using namespace gallery;

namespace {

// The look-and-feel that brings painter `p`; false when none does.
bool UsePainter(TcxLookAndFeel& lookAndFeel, TcxCustomLookAndFeelPainterClass p)
{
    // The callback reads back the painter that lookAndFeel resolves to at the moment it is called.
    // It captures lookAndFeel by reference, so each call sees whatever settings ChooseLookAndFeel
    // has just applied.
    return ChooseLookAndFeel(lookAndFeel, p, [&lookAndFeel] { return lookAndFeel.Painter(); });
}

// Delivers one synthetic left-button mouse event at `at`, in target's own coordinates,
// synchronously through sendEvent. A move carries no button and none held. A press carries Left
// with Left held. A release carries Left with nothing held, as Qt expects after the button comes
// up.
void Send(QWidget* target, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove      ? Qt::NoButton
                                                                   : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The states every control is shown in; `hot` and `pressed` drive the mouse, `focused` the focus.
enum class Look { Normal, Hot, Pressed, Disabled, Focused };

// Focus only lands in an active window, so the form is shown and activation requested. Events are
// then pumped at most 50 times until the window reports itself active. If it never does, the loop
// ends quietly and the focused look may not show focus.
void Activate(TForm& form)
{
    form.Show();
    form.activateWindow();
    for (int turn = 0; turn < 50 && !form.isActiveWindow(); ++turn) QCoreApplication::processEvents();
}

void Apply(TForm& form, TControl& control, Look look)
{
    // Parks the real cursor far off-screen at (-1000, -1000), so the pointer's actual position
    // cannot make a control hot. Only the synthetic events below do.
    TMouse::SetCursorPos({-1000, -1000});
    switch (look) {
    // The point is 6 pixels in from the left and halfway down. For a 20-high check box that is (6,
    // 10); for a 26-high push button it is (6, 13). Every control placed here is wide enough to
    // contain it.
    case Look::Hot: Send(&control, QEvent::MouseMove, {6, control.Height() / 2}); break;
    case Look::Pressed:
        // The move comes first so the control is hot before the press. No release follows, so the
        // control stays pressed, and possibly holds mouse capture, until Snap grabs it and lets
        // capture go.
        Send(&control, QEvent::MouseMove, {6, control.Height() / 2});
        Send(&control, QEvent::MouseButtonPress, {6, control.Height() / 2});
        break;
    // The control stays disabled. Each form and its control are thrown away after one snap, so
    // nothing needs re-enabling.
    case Look::Disabled: control.SetEnabled(false); break;
    case Look::Focused:
        Activate(form);
        control.SetFocus();
        QCoreApplication::processEvents();
        break;
    case Look::Normal: break;
    }
}

// A control of w by h with its caption on a form 4 pixels larger all round.
template <class Control>
Control* Place(TForm& form, int w, int h, const char* caption)
{
    // The control sits at (4, 4) and the form is w + 10 by h + 8. For 120 by 20 that gives 130 by
    // 28, the same area the check box and radio button rows grab.
    form.SetColor(clBtnFace);
    form.SetBounds(0, 0, w + 10, h + 8);
    Control* control = CreateHeld<Control>(&form);
    control->SetBounds(4, 4, w, h);
    control->SetCaption(caption);
    return control;
}

// Shows what the form shows of its top-left w by h.
void Snap(Sheet& s, const QString& label, TForm& form, int w, int h)
{
    // The form, then every child, is repainted and pending events are flushed before the grab, so
    // the image reflects the look just applied.
    form.Repaint();
    // Controls paint into their own surfaces, which the grab then shows.
    for (TControl* control : form.findChildren<TControl*>()) control->Repaint();
    QCoreApplication::processEvents();
    const QImage image = form.grab(QRect(0, 0, w, h)).toImage();
    // The drawing callback holds image by reference, so it is valid only while this call runs.
    s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
        AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
    });
    // A pressed look leaves a control holding mouse capture because no release is ever sent.
    // Capture is released here so it does not carry over to the next form's control.
    if (TControl* captured = TControl::CaptureControl()) captured->SetMouseCapture(false);
    form.Hide();
}

// The order gives the column order of every state row. The check box and radio button loops skip
// Normal, because their plain checked cell is already drawn in the first loop.
const std::pair<const char*, Look> kLooks[] = {{"normal", Look::Normal},     {"hot", Look::Hot},
                                               {"pressed", Look::Pressed},   {"disabled", Look::Disabled},
                                               {"focused", Look::Focused}};

void DrawCheckBoxes(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Check box: unchecked, checked, grayed; then checked hot, pressed, disabled, focused");
    const std::pair<const char*, TcxCheckBoxState> states[] = {
        {"unchecked", cbsUnchecked}, {"checked", cbsChecked}, {"grayed", cbsGrayed}};
    // Returns the new check box only when some look-and-feel supplies painter p, otherwise null.
    // AllowGrayed is turned on before the state is set because cbsGrayed is one of the states set
    // below.
    auto make = [p](TForm& form, TcxCheckBoxState state) {
        TcxCheckBox* box = Place<TcxCheckBox>(form, 120, 20, "&Nozzle lock");
        box->Properties().SetAllowGrayed(true);
        box->SetState(state);
        return UsePainter(box->Style().LookAndFeel(), p) ? box : nullptr;
    };
    for (const auto& [label, state] : states) {
        TForm form;
        // If the painter is unavailable for the first cell, the whole section stops for this
        // sheet. The row caption has already been written by then.
        if (!make(form, state)) return;
        Snap(s, label, form, 130, 28);
    }
    for (const auto& [label, look] : kLooks) {
        if (look == Look::Normal) continue;
        TForm form;
        // Reaching this loop means make succeeded above for the same painter, so the result is
        // used without a null check. The same holds for the border loop.
        TcxCheckBox* box = make(form, cbsChecked);
        Apply(form, *box, look);
        Snap(s, label, form, 130, 28);
    }
    s.Row("Check box border styles: none, single, thick, flat, 3D, ultra flat, Office 2003 (checked)");
    const std::pair<const char*, TcxEditBorderStyle> borders[] = {
        {"none", ebsNone}, {"single", ebsSingle}, {"thick", ebsThick}, {"flat", ebsFlat},
        {"3D", ebs3D},     {"ultra flat", ebsUltraFlat}, {"Office 2003", ebsOffice11}};
    for (const auto& [label, border] : borders) {
        TForm form;
        TcxCheckBox* box = make(form, cbsChecked);
        // The border style is set after the painter has been chosen, on the same style object.
        box->Style().SetBorderStyle(border);
        Snap(s, label, form, 130, 28);
    }
}

void DrawRadioButtons(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Radio button: unchecked, checked; then checked hot, pressed, disabled, focused");
    // A radio button's look-and-feel is read from the control itself rather than from a Style() as
    // for the check box.
    auto make = [p](TForm& form, bool checked) {
        TcxRadioButton* button = Place<TcxRadioButton>(form, 120, 20, "&Attended");
        button->SetChecked(checked);
        return UsePainter(button->LookAndFeel(), p) ? button : nullptr;
    };
    for (bool checked : {false, true}) {
        TForm form;
        // A painter that no look-and-feel offers ends the section at its first cell, as for check
        // boxes.
        if (!make(form, checked)) return;
        Snap(s, checked ? "checked" : "unchecked", form, 130, 28);
    }
    for (const auto& [label, look] : kLooks) {
        if (look == Look::Normal) continue;
        TForm form;
        TcxRadioButton* button = make(form, true);
        Apply(form, *button, look);
        Snap(s, label, form, 130, 28);
    }
}

// Builds a 16 by 16, 32-bit glyph of nested squares on fuchsia. Fuchsia is then declared the
// transparent colour, so only the green and yellow squares should show on a button.
std::unique_ptr<TBitmap> SampleGlyph()
{
    auto glyph = std::make_unique<TBitmap>(16, 16, TPixelFormat::pf32bit);
    glyph->Canvas().Brush().SetColor(clFuchsia);
    glyph->Canvas().FillRect({0, 0, 16, 16});
    glyph->Canvas().Brush().SetColor(clGreen);
    glyph->Canvas().FillRect({3, 3, 13, 13});
    glyph->Canvas().Brush().SetColor(clYellow);
    glyph->Canvas().FillRect({6, 6, 10, 10});
    glyph->SetTransparentColor(clFuchsia);
    return glyph;
}

void DrawPushButtons(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // One empty popup menu serves every button in this function. Because it is declared before
    // every form, it is destroyed after all of them.
    TPopupMenu menu;
    // The setup callback runs before the painter is chosen, so caption, kind and glyph changes are
    // all in place when UsePainter applies the look-and-feel.
    auto make = [p, &menu](TForm& form, const std::function<void(TcxButton&)>& setup) {
        TcxButton* button = Place<TcxButton>(form, 90, 26, "&Authorize");
        button->SetDropDownMenu(&menu);
        setup(*button);
        return UsePainter(button->LookAndFeel(), p) ? button : nullptr;
    };
    s.Row("Push button: normal, hot, pressed, disabled, focused, default");
    // Unlike the check box rows, the normal look goes through Apply here too. For Normal, Apply
    // only parks the cursor.
    for (const auto& [label, look] : kLooks) {
        TForm form;
        TcxButton* button = make(form, [](TcxButton&) {});
        if (!button) return;
        Apply(form, *button, look);
        Snap(s, label, form, 100, 34);
    }
    {
        TForm form;
        // The default button is the sixth cell of the state row. Its make result is not checked
        // because the loop above already returned if the painter was missing.
        make(form, [](TcxButton& b) { b.SetDefault(true); });
        Snap(s, "default", form, 100, 34);
    }
    // The glyph lives until the end of the function. The setup lambdas below capture it by
    // reference and every button is given glyph.get().
    const std::unique_ptr<TBitmap> glyph = SampleGlyph();
    s.Row("Glyph left, right, top; glyph only; drop-down; split; speed button down; flat speed button; colours");
    const std::pair<const char*, std::function<void(TcxButton&)>> kinds[] = {
        {"glyph left", [&](TcxButton& b) { b.Glyph().SetGlyph(glyph.get()); }},
        {"glyph right",
         [&](TcxButton& b) {
             b.Glyph().SetGlyph(glyph.get());
             b.SetLayout(blGlyphRight);
         }},
        {"glyph top",
         [&](TcxButton& b) {
             b.Glyph().SetGlyph(glyph.get());
             b.SetLayout(blGlyphTop);
             b.SetCaption("Top");
         }},
        {"glyph only",
         [&](TcxButton& b) {
             b.Glyph().SetGlyph(glyph.get());
             b.SetPaintStyle(bpsGlyph);
         }},
        {"drop-down", [](TcxButton& b) { b.SetKind(cxbkDropDown); }},
        {"split", [](TcxButton& b) { b.SetKind(cxbkDropDownButton); }},
        {"speed down",
         [](TcxButton& b) {
             b.SpeedButtonOptions().SetGroupIndex(1);
             b.SpeedButtonOptions().SetCanBeFocused(false);
             b.SetDown(true);
         }},
        {"flat speed",
         [](TcxButton& b) {
             b.SpeedButtonOptions().SetCanBeFocused(false);
             b.SpeedButtonOptions().SetFlat(true);
         }},
        {"colours",
         [](TcxButton& b) {
             b.Colors().SetColor(cxbcNormal, TColor(0xC0DCC0));
             b.Colors().SetColor(cxbcNormalText, clNavy);
         }},
        {"glyph disabled",
         [&](TcxButton& b) {
             b.Glyph().SetGlyph(glyph.get());
             b.SetEnabled(false);
         }},
    };
    // Each kind gets a fresh form and button, so no setting from one cell leaks into the next.
    for (const auto& [label, setup] : kinds) {
        TForm form;
        make(form, setup);
        Snap(s, label, form, 100, 34);
    }
    s.Row("Auto-sized push buttons: a short caption, a long one, a larger font");
    const std::pair<const char*, std::function<void(TcxButton&)>> sized[] = {
        {"auto size, short", [](TcxButton& b) { b.SetCaption("&OK"); }},
        {"auto size, long", [](TcxButton& b) { b.SetCaption("&Authorize pump 12"); }},
        {"auto size, large font", [](TcxButton& b) { b.Font().SetHeight(b.Font().Height() * 3 / 2); }},
    };
    for (const auto& [label, setup] : sized) {
        TForm form;
        const auto& sizing = setup;  // clang captures no structured binding
        // AutoSize is switched on before the caption or font changes so the button resizes to
        // them. The outer lambda wraps the per-row setup through the sizing reference.
        TcxButton* button = make(form, [&sizing](TcxButton& b) {
            b.SetAutoSize(true);
            sizing(b);
        });
        if (!button) return;
        // The grab widens with the button: a button that auto-sizes to 150 wide is grabbed 160
        // wide, and anything narrower still gets 100. The fixed height of 40 leaves room for the
        // larger font.
        Snap(s, label, form, std::max(100, button->Width() + 10), 40);
    }
}

void DrawGroupBoxes(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // Thirteen caption placements: three on each of the four sides, plus centre.
    const std::pair<const char*, TcxCaptionAlignment> places[] = {
        {"top left", alTopLeft},         {"top centre", alTopCenter},     {"top right", alTopRight},
        {"bottom left", alBottomLeft},   {"bottom centre", alBottomCenter}, {"bottom right", alBottomRight},
        {"left top", alLeftTop},         {"left centre", alLeftCenter},   {"left bottom", alLeftBottom},
        {"right top", alRightTop},       {"right centre", alRightCenter}, {"right bottom", alRightBottom},
        {"centre", alCenterCenter}};
    // Returns the new group box only when painter p is available through its style's
    // look-and-feel, otherwise null.
    auto make = [p](TForm& form, TcxCaptionAlignment alignment) {
        TcxGroupBox* box = Place<TcxGroupBox>(form, 120, 80, "&Pumps");
        box->SetAlignment(alignment);
        return UsePainter(box->Style().LookAndFeel(), p) ? box : nullptr;
    };
    s.Row("Group box: the caption on each side");
    for (const auto& [label, alignment] : places) {
        TForm form;
        // A missing painter ends the section at the first placement. The three single cells below
        // dereference make's result because reaching them means it succeeded.
        if (!make(form, alignment)) return;
        Snap(s, label, form, 130, 88);
    }
    s.Row("Group box: disabled, without caption, panel style; radio group (disabled item, checked, focused)");
    {
        TForm form;
        make(form, alTopLeft)->SetEnabled(false);
        Snap(s, "disabled", form, 130, 88);
    }
    {
        TForm form;
        // The caption is cleared after Place has set "&Pumps", so this cell shows the frame alone.
        make(form, alTopLeft)->SetCaption("");
        Snap(s, "no caption", form, 130, 88);
    }
    {
        TForm form;
        // The panel style is shown with its caption on the left, centred.
        TcxGroupBox* box = make(form, alLeftCenter);
        box->PanelStyle().SetActive(true);
        Snap(s, "panel", form, 130, 88);
    }
    for (bool focused : {false, true}) {
        TForm form;
        TcxRadioGroup* group = Place<TcxRadioGroup>(form, 220, 90, "&Grade");
        // Both radio group cells check the painter themselves, because the group is built with
        // Place and not with make.
        if (!UsePainter(group->Style().LookAndFeel(), p)) return;
        for (const char* name : {"Diesel", "Super", "Premium", "Gas", "Kerosene"})
            group->Properties().Items().Add(name);
        // Item(3) is the fourth item, "Gas", which is disabled. With two columns the five items
        // take three rows. ItemIndex 1 checks "Super".
        group->Properties().Items().Item(3)->SetEnabled(false);
        group->Properties().SetColumns(2);
        group->SetItemIndex(1);
        // Focusing follows the same steps as Apply's Focused look: activate the form, focus the
        // group, then flush events so the focus rectangle is painted.
        if (focused) {
            Activate(form);
            group->SetFocus();
            QCoreApplication::processEvents();
        }
        Snap(s, focused ? "radio group, focused" : "radio group", form, 230, 98);
    }
}

// Group box frames by the style's BorderStyle, a shadow, and Office 2003 panels by their background kind.
void DrawGroupBoxBorders(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Group box border styles: none, single, thick, flat, 3D, ultra flat, Office 2003; shadow");
    const std::pair<const char*, TcxContainerBorderStyle> borders[] = {
        {"none", cbsNone}, {"single", cbsSingle}, {"thick", cbsThick}, {"flat", cbsFlat},
        {"3D", cbs3D},     {"ultra flat", cbsUltraFlat}, {"Office 2003", cbsOffice11}};
    // Each box is 100 by 60 on a 110 by 68 form, the area every cell in this section grabs.
    auto make = [p](TForm& form) {
        TcxGroupBox* box = Place<TcxGroupBox>(form, 100, 60, "&Tanks");
        return UsePainter(box->Style().LookAndFeel(), p) ? box : nullptr;
    };
    for (const auto& [label, border] : borders) {
        TForm form;
        TcxGroupBox* box = make(form);
        if (!box) return;
        // The border style is applied after the painter has been chosen, so the choice of
        // look-and-feel does not reset it.
        box->Style().SetBorderStyle(border);
        Snap(s, label, form, 110, 68);
    }
    {
        TForm form;
        TcxGroupBox* box = make(form);
        // The shadow cell relies on the border loop above having found the painter; make's result
        // is used unchecked.
        box->Style().SetShadow(true);
        Snap(s, "shadow", form, 110, 68);
    }
    s.Row("Panel style: caption top right, bottom centre, wrapped; Office 2003 gradient, mixed, style colour");
    const std::pair<const char*, TcxCaptionAlignment> captions[] = {
        {"top right", alTopRight}, {"bottom centre", alBottomCenter}, {"wrapped", alTopLeft}};
    for (const auto& [label, alignment] : captions) {
        TForm form;
        TcxGroupBox* box = make(form);
        box->PanelStyle().SetActive(true);
        box->SetAlignment(alignment);
        // The top-left entry doubles as the wrapped cell: it gets a caption longer than the
        // 100-pixel box and word wrap, so the caption must break.
        if (alignment == alTopLeft) {
            box->SetCaption("Tank levels of the &forecourt");
            box->PanelStyle().SetWordWrap(true);
        }
        Snap(s, label, form, 110, 68);
    }
    // The three background kinds are drawn only on the Office 2003 sheet; every other sheet stops
    // here. The row caption above still names them on every sheet.
    if (p != TcxOffice11LookAndFeelPainter::Instance()) return;
    const std::pair<const char*, TcxPanelOffice11BackgroundKind> kinds[] = {
        {"gradient", pobkGradient}, {"mixed", pobkOffice11Color}, {"style colour", pobkStyleColor}};
    for (const auto& [label, kind] : kinds) {
        TForm form;
        TcxGroupBox* box = make(form);
        box->PanelStyle().SetActive(true);
        box->PanelStyle().SetOfficeBackgroundKind(kind);
        Snap(s, label, form, 110, 68);
    }
}

// Check boxes and radio groups painted in place, as a grid paints its cells: no control, only the
// properties, a style and the value, beside the live ones above.
void DrawPaintedCells(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // A styles container with no owner and the check box style class stands in for a grid's
    // styles. Its normal style is used as an edit style for every check box cell.
    TcxContainerStyles checkStyles(nullptr, TcxCheckBoxStyle::StaticClass());
    auto& checkStyle = static_cast<TcxCustomEditStyle&>(checkStyles.NormalStyle());
    if (!UsePainter(checkStyle.LookAndFeel(), p)) return;
    checkStyle.SetColor(clWindow);
    // The properties have no owner, like the column properties of a grid. All check box cells
    // share this one object.
    const auto checkProperties = TcxCheckBoxProperties::StaticClass()->CreateProperties(nullptr);
    // Paints a cell of the properties' class for the value, the mouse at `mouse`.
    auto cell = [](TcxCustomEditProperties& properties, TcxCustomEditStyle& style, const Variant& value, TPoint mouse) {
        // The painter captures properties and style by reference and value and mouse by copy. Each
        // paint builds a fresh view info of the properties' class and view data for the style,
        // loads the value, lays it out in r with the mouse point, and paints it.
        return [&properties, &style, value, mouse](TcxCanvas& c, const TRect& r) {
            std::unique_ptr<platform::TObject> made = properties.ClassType()->ViewInfoClass()->Create();
            auto* viewInfo = static_cast<TcxCustomEditViewInfo*>(made.get());
            auto viewData = properties.CreateViewData(&style, true);
            viewData->PrepareViewInfoValue(value, *viewInfo);
            // A negative X leaves the point unchanged, outside every cell, so nothing is hot.
            // Otherwise the offset is taken from the cell's top-left: {20, 10} in a 40 by 20 cell
            // is its centre.
            const TPoint at = mouse.X < 0 ? mouse : TPoint{r.Left + mouse.X, r.Top + mouse.Y};
            viewData->Calculate(c, r, at, 0, 0, *viewInfo, false);
            viewInfo->PaintTo(c);
        };
    };
    s.Row("Check box cells painted in place: unchecked, checked, grayed, checked hot; in each border style");
    const std::pair<const char*, Variant> values[] = {
        {"unchecked", Variant(false)}, {"checked", Variant(true)}, {"grayed", Variant::Null()}};
    for (const auto& [label, value] : values) s.Item(label, 40, 20, cell(*checkProperties, checkStyle, value, {-1, -1}));
    s.Item("checked hot", 40, 20, cell(*checkProperties, checkStyle, Variant(true), {20, 10}));
    const std::pair<const char*, TcxEditBorderStyle> borders[] = {
        {"single", ebsSingle}, {"flat", ebsFlat}, {"3D", ebs3D}, {"ultra flat", ebsUltraFlat}, {"Office 2003", ebsOffice11}};
    // Each border style needs its own styles object, because the cell captures the style by
    // reference. The vector holds unique_ptrs, so each style keeps its address as more are pushed
    // back.
    std::vector<std::unique_ptr<TcxContainerStyles>> bordered;
    for (const auto& [label, border] : borders) {
        bordered.push_back(std::make_unique<TcxContainerStyles>(nullptr, TcxCheckBoxStyle::StaticClass()));
        auto& style = static_cast<TcxCustomEditStyle&>(bordered.back()->NormalStyle());
        // The result is ignored: the same painter already passed the check for the first check box
        // style.
        UsePainter(style.LookAndFeel(), p);
        style.SetColor(clWindow);
        style.SetBorderStyle(border);
        s.Item(label, 40, 20, cell(*checkProperties, style, Variant(true), {-1, -1}));
    }

    s.Row("Radio group cells painted in place: no item, the second checked, the third hot, the first disabled");
    TcxContainerStyles radioStyles(nullptr, TcxEditStyle::StaticClass());
    auto& radioStyle = static_cast<TcxCustomEditStyle&>(radioStyles.NormalStyle());
    UsePainter(radioStyle.LookAndFeel(), p);
    radioStyle.SetColor(clWindow);
    const auto made = TcxRadioGroupProperties::StaticClass()->CreateProperties(nullptr);
    auto& radio = static_cast<TcxRadioGroupProperties&>(*made);
    // With three items in three columns they sit side by side in one row of a 180-wide cell.
    for (const char* name : {"Petrol", "Diesel", "Gas"}) radio.Items().Add(name);
    radio.SetColumns(3);
    // "Kerosene" matches no item, so no button is checked.
    s.Item("no item", 180, 20, cell(radio, radioStyle, Variant(QStringLiteral("Kerosene")), {-1, -1}));
    s.Item("Diesel", 180, 20, cell(radio, radioStyle, Variant(QStringLiteral("Diesel")), {-1, -1}));
    // The mouse at x 125 of the 180-wide cell lies in the last third, where Gas is, so Gas is
    // drawn hot while Diesel stays checked.
    s.Item("Diesel, Gas hot", 180, 20, cell(radio, radioStyle, Variant(QStringLiteral("Diesel")), {125, 10}));
    const auto madeDisabled = TcxRadioGroupProperties::StaticClass()->CreateProperties(nullptr);
    auto& disabled = static_cast<TcxRadioGroupProperties&>(*madeDisabled);
    // The disabled copy takes the items and columns from radio and then disables Petrol, the first
    // item. The shared properties stay unchanged for the cells above.
    disabled.Assign(&radio);
    disabled.Items().Item(0)->SetEnabled(false);
    s.Item("Petrol disabled", 180, 20, cell(disabled, radioStyle, Variant(QStringLiteral("Gas")), {-1, -1}));
}

// An auto-sized radio group takes the size its captions and columns need; with word wrap it keeps
// its width and wraps the captions into it.
void DrawAutoSizedRadioGroups(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // Each entry gives the starting width, the column count and whether captions wrap. The height
    // always starts at 40 and is left to AutoSize.
    const struct {
        const char* label;
        int columns, width;
        bool wordWrap;
    } groups[] = {
        {"one column", 1, 60, false},
        {"two columns", 2, 60, false},
        {"word wrap, 110 wide", 1, 110, true},
        {"word wrap, two columns, 170 wide", 2, 170, true},
    };
    s.Row("Radio group with AutoSize: one column, two columns; captions wrapped to a given width");
    for (const auto& g : groups) {
        TForm form;
        TcxRadioGroup* group = Place<TcxRadioGroup>(form, g.width, 40, "&Grade");
        if (!UsePainter(group->Style().LookAndFeel(), p)) return;
        // The long "Liquefied petroleum gas" caption is what forces a wider group, or a wrapped
        // caption when word wrap is on.
        for (const char* name : {"Diesel", "Super", "Premium", "Liquefied petroleum gas", "Kerosene"})
            group->Properties().Items().Add(name);
        group->Properties().SetColumns(g.columns);
        group->Properties().SetWordWrap(g.wordWrap);
        // AutoSize is switched on last, after items, columns and wrapping are set, so the size is
        // computed from all of them.
        group->SetAutoSize(true);
        // The group sits at (4, 4), so adding 8 to its final size leaves a 4-pixel margin on each
        // side. A group that ends 100 by 70 is grabbed at 108 by 78.
        Snap(s, g.label, form, group->Width() + 8, group->Height() + 8);
    }
}

// A 16 x 16 action image: a green square framed in dark green on the mask colour.
std::unique_ptr<TCustomImageList> ActionImages()
{
    auto images = Create<TCustomImageList>();
    images->SetSize(16, 16);
    TBitmap image(16, 16, TPixelFormat::pf24bit);
    image.Canvas().Handle()->FillRect(Bounds(0, 0, 16, 16), clFuchsia);
    image.Canvas().Handle()->FillRect(Bounds(1, 1, 14, 14), clGreen);
    image.Canvas().Handle()->FillRect(Bounds(3, 3, 10, 10), clLime);
    images->AddMasked(image, clFuchsia);
    return images;
}

// Controls that take caption, check mark, image and enabled state from an action.
void DrawActionControls(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Driven by an action: check box checked by it; button with its caption and image; both disabled by it");
    // The image list and action list are declared before every action and form, so they outlive
    // everything that refers to them.
    const auto images = ActionImages();
    const auto list = Create<TActionList>();
    list->SetImages(images.get());
    for (bool enabled : {true, false}) {
        // A fresh action for each pass is destroyed at the end of the pass, after the two forms in
        // the inner blocks.
        const auto action = Create<TAction>();
        action->SetActionList(list.get());
        action->SetCaption("&Night tariff");
        action->SetChecked(true);
        // Index 0 is the only image in the list.
        action->SetImageIndex(0);
        action->SetEnabled(enabled);
        const char* state = enabled ? "" : ", disabled";
        {
            TForm form;
            // The caption is left empty so that what the cell shows comes from the action.
            TcxCheckBox* box = Place<TcxCheckBox>(form, 120, 20, "");
            if (!UsePainter(box->Style().LookAndFeel(), p)) return;
            box->SetAction(action.get());
            Snap(s, QString("check box%1").arg(state), form, 130, 28);
        }
        {
            TForm form;
            TcxButton* button = Place<TcxButton>(form, 120, 28, "");
            if (!UsePainter(button->LookAndFeel(), p)) return;
            button->SetAction(action.get());
            Snap(s, QString("button%1").arg(state), form, 130, 36);
        }
    }
}

// The checks and buttons once more with visual styles, on the native sheet only.
void DrawThemedButtons(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // Draws only on the sheet of the WinXP painter; every other sheet gets nothing from this
    // section.
    if (p != TcxWinXPLookAndFeelPainter::Instance()) return;
    // The plain theme is held for the three drawing calls below and released when the function
    // returns.
    const ScopedPlainTheme theme;
    s.Row(QString("With visual styles") + kPlainThemeNote);
    DrawCheckBoxes(s, p);
    DrawRadioButtons(s, p);
    DrawPushButtons(s, p);
}

// Each entry gives the sheet group, a number, a title and the function that draws the section for
// a given painter.
const GalleryRegistration kButtonSections[] = {
    {"buttons", 10, "check boxes", &DrawCheckBoxes},
    {"buttons", 20, "radio buttons", &DrawRadioButtons},
    {"buttons", 30, "push buttons", &DrawPushButtons},
    {"buttons", 40, "group boxes", &DrawGroupBoxes},
    {"buttons", 45, "group box borders", &DrawGroupBoxBorders},
    {"buttons", 50, "auto-sized radio groups", &DrawAutoSizedRadioGroups},
    {"buttons", 55, "cells painted in place", &DrawPaintedCells},
    {"buttons", 60, "action controls", &DrawActionControls},
    {"buttons", 90, "themed buttons", &DrawThemedButtons},
};
const GalleryUnitRegistration kCheckBoxUnit(&cxCheckBoxUnit);
const GalleryUnitRegistration kRadioGroupUnit(&cxRadioGroupUnit);

}  // namespace
