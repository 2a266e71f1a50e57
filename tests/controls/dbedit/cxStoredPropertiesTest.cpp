// Stored settings: every properties class writes what differs from a fresh object and reads it
// back whole, through a repository item and through an editor stored with its own properties.
#include "LookupTestSupport.h"

#include "controls/dbedit/cxDBLookupComboBox.h"
#include "controls/dbedit/cxEditRepositoryItems.h"
#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxMaskEdit.h"
#include "controls/edit/cxPopupEdit.h"
#include "controls/editors/cxBlobEdit.h"
#include "controls/editors/cxCalcEdit.h"
#include "controls/editors/cxCheckBox.h"
#include "controls/editors/cxDateEdit.h"
#include "controls/editors/cxRadioGroup.h"
#include "controls/editors/cxTimeEdit.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxHyperLinkEdit.h"
#include "controls/editors/cxImageComboBox.h"
#include "controls/editors/cxMRUEdit.h"
#include "controls/editors/cxMemo.h"
#include "controls/editors/cxSpinEdit.h"
#include "controls/shell/cxShellComboBox.h"

#include "platform/ComponentStreams.h"
#include "platform/Forms.h"

#include "TestSupport.h"

#include <QDir>
#include <QScopeGuard>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace lookuptest;

namespace {

using platform::TMemoryStream;
using platform::TReader;
using platform::TWriter;

// The settings of a properties object as text lines, one per setting, so that a round trip is
// compared whole and a difference names its setting.
using Describe = std::function<void(const TcxCustomEditProperties&, QStringList&)>;

// Turns a bool into the words true or false. Described lines are then compared as text, and a
// mismatch reads as a named setting rather than a number.
QString Flag(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// Writes one line per base editor setting. Each describe function in this file first calls the one
// for the class it derives from, so written, fresh and read objects always list the same settings
// in the same order. The repository test depends on that order when it compares lines by index.
void DescribeEdit(const TcxCustomEditProperties& p, QStringList& out)
{
    // Alignment() is called through a const_cast of p. Only its getters are used here.
    const TcxEditAlignment& alignment = const_cast<TcxCustomEditProperties&>(p).Alignment();
    out << "Alignment.Horz " + QString::number(alignment.Horz())
        << "Alignment.Vert " + QString::number(int(alignment.Vert())) << "AutoSelect " + Flag(p.AutoSelect())
        << "BeepOnError " + Flag(p.BeepOnError()) << "ClearKey " + QString::number(p.ClearKey())
        << "ImmediatePost " + Flag(p.ImmediatePost()) << "ReadOnly " + Flag(p.ReadOnly())
        << "ValidateOnEnter " + Flag(p.ValidateOnEnter());
}

void DescribeText(const TcxCustomEditProperties& base, QStringList& out)
{
    // The base lines come first, so the text lines follow at the same indexes for every object
    // that is described the same way.
    DescribeEdit(base, out);
    // The static_cast relies on the case table pairing this function only with text properties or
    // their descendants.
    const auto& p = static_cast<const TcxCustomTextEditProperties&>(base);
    // MaxLength and DisplayFormat also append their assigned flag. An assigned empty format reads
    // "DisplayFormat true" and an unassigned one "DisplayFormat false", so the two stay distinct
    // even though both texts are empty.
    out << "CharCase " + QString::number(int(p.CharCase())) << "EchoMode " + QString::number(int(p.EchoMode()))
        << "HideSelection " + Flag(p.HideSelection()) << "IncrementalSearch " + Flag(p.IncrementalSearch())
        << "LookupItems " + p.LookupItems().join('|') << "LookupItemsSorted " + Flag(p.LookupItemsSorted())
        << "MaxLength " + QString::number(p.MaxLength()) + Flag(p.TextAssignedValues().MaxLength())
        << "PasswordChar " + QString(p.PasswordChar())
        << "DisplayFormat " + p.DisplayFormat() + Flag(p.TextAssignedValues().DisplayFormat())
        << "EditFormat " + p.EditFormat()
        << "ViewStyle " + QString::number(int(p.ViewStyle()));
}

void DescribeMask(const TcxCustomEditProperties& base, QStringList& out)
{
    // Builds on the text lines. The mask settings are appended after them.
    DescribeText(base, out);
    const auto& p = static_cast<const TcxCustomMaskEditProperties&>(base);
    out << "MaskKind " + QString::number(int(p.MaskKind())) << "EditMask " + p.EditMask()
        << "IgnoreMaskBlank " + Flag(p.IgnoreMaskBlank()) << "CaseInsensitive " + Flag(p.CaseInsensitive())
        << "AlwaysShowBlanksAndLiterals " + Flag(p.AlwaysShowBlanksAndLiterals());
}

// Writes a count line and then one line per button. The count line reads "Buttons N" and so never
// starts with "Button " followed by a space. An unchanged entry of "Button" therefore covers the
// per-button lines only.
void DescribeButtons(const TcxCustomEditProperties& p, QStringList& out)
{
    out << "Buttons " + QString::number(p.Buttons().Count());
    for (int i = 0; i < p.Buttons().Count(); ++i) {
        const TcxEditButton& b = *p.Buttons().ButtonAt(i);
        // The three-argument arg calls each fill three placeholders in turn. A glyph is shown only
        // by its size: SmallGlyph gives "glyph 5x3", and no glyph gives "none".
        out << QStringLiteral("Button %1: %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 glyph %13")
                   .arg(i)
                   .arg(b.Caption())
                   .arg(int(b.ContentAlignment()))
                   .arg(Flag(b.Default()), Flag(b.Enabled()), b.Hint())
                   .arg(int(b.Kind()))
                   .arg(Flag(b.LeftAlignment()), Flag(b.Stretchable()))
                   .arg(b.Tag())
                   .arg(Flag(b.Visible()))
                   .arg(b.Width())
                   .arg(b.GlyphIfAny() ? QStringLiteral("%1x%2").arg(b.GlyphIfAny()->Width()).arg(b.GlyphIfAny()->Height())
                                       : QStringLiteral("none"));
    }
}

void DescribeDropDown(const TcxCustomEditProperties& base, QStringList& out)
{
    // Drop-down lines follow the mask lines. The buttons come last because their count can differ
    // between the objects being compared.
    DescribeMask(base, out);
    const auto& p = static_cast<const TcxCustomDropDownEditProperties&>(base);
    out << "ImmediateDropDown " + Flag(p.ImmediateDropDown()) << "ImmediatePopup " + Flag(p.ImmediatePopup())
        << "PopupAutoSize " + Flag(p.PopupAutoSize()) << "PopupClientEdge " + Flag(p.PopupClientEdge())
        << QStringLiteral("Popup size %1x%2 min %3x%4")
               .arg(p.PopupWidth())
               .arg(p.PopupHeight())
               .arg(p.PopupMinWidth())
               .arg(p.PopupMinHeight())
        << "PopupSizeable " + Flag(p.PopupSizeable()) << "PopupSysPanelStyle " + Flag(p.PopupSysPanelStyle())
        << "PostPopupValueOnTab " + Flag(p.PostPopupValueOnTab())
        << QStringLiteral("Popup placing %1 %2 %3")
               .arg(int(p.PopupDirection()))
               .arg(int(p.PopupHorzAlignment()))
               .arg(int(p.PopupVertAlignment()))
        << "KeepDropDownButtonPressed " + Flag(p.KeepDropDownButtonPressed())
        << "ButtonGlyph " + QString(p.ButtonGlyphIfAny() ? "yes" : "none");
    DescribeButtons(base, out);
}

void DescribeCombo(const TcxCustomEditProperties& base, QStringList& out)
{
    DescribeDropDown(base, out);
    const auto& p = static_cast<const TcxCustomComboBoxProperties&>(base);
    out << "DropDownListStyle " + QString::number(int(p.DropDownListStyle()))
        << "DropDownRows " + QString::number(p.DropDownRows()) << "ItemHeight " + QString::number(p.ItemHeight())
        << "Revertable " + Flag(p.Revertable());
}

// Builds a 5 by 3 bitmap. Its size shows up in the described lines, so a glyph lost or swapped on
// the way through a stream changes "glyph 5x3".
std::unique_ptr<platform::TBitmap> SmallGlyph()
{
    auto glyph = std::make_unique<platform::TBitmap>();
    glyph->SetSize(5, 3);
    return glyph;
}

// Moves every base setting away from its default. AutoSelect and ValidateOnEnter are toggled
// rather than set, because their defaults differ by class. Toggling always gives the value a fresh
// object does not have.
void SetEdit(TcxCustomEditProperties& p)
{
    p.Alignment().SetHorz(platform::taRightJustify);
    p.Alignment().SetVert(TcxEditVertAlignment::taVCenter);
    p.SetAutoSelect(!p.AutoSelect());
    p.SetBeepOnError(true);
    // A fixed key code is given as the clear key. The default is not this code, so the line
    // changes.
    p.SetClearKey(platform::TShortCut(46));
    p.SetImmediatePost(true);
    p.SetReadOnly(true);
    p.SetValidateOnEnter(!p.ValidateOnEnter());
}

void SetText(TcxCustomEditProperties& base)
{
    SetEdit(base);
    // This and the following setters rely on the same pairing of set functions with property
    // classes as the describe functions.
    auto& p = static_cast<TcxCustomTextEditProperties&>(base);
    p.SetCharCase(TEditCharCase::ecUpperCase);
    p.SetEchoMode(TcxEditEchoMode::eemPassword);
    p.SetHideSelection(false);
    p.SetIncrementalSearch(false);
    // Sorting is switched on before the items are given. Whatever the class does with a sorted
    // list then also has to survive the round trip.
    p.SetLookupItemsSorted(true);
    p.SetLookupItems({"Zeta", "alpha", "Mu"});
    p.SetMaxLength(12);
    // The password character lies outside Latin-1. The stored text therefore has to carry a
    // character wider than one byte.
    p.SetPasswordChar(QChar(0x2022));
    p.SetDisplayFormat(QString());  // assigned empty
    p.SetEditFormat(QStringLiteral("0.00"));
    p.SetViewStyle(TcxTextEditViewStyle::vsHideCursor);
}

void SetMask(TcxCustomEditProperties& base)
{
    // Runs every text setting first, then overrides the case and adds the mask settings.
    SetText(base);
    auto& p = static_cast<TcxCustomMaskEditProperties&>(base);
    p.SetCharCase(TEditCharCase::ecNormal);  // a cased editor is always case-insensitive
    p.SetMaskKind(TcxEditMaskKind::emkRegExpr);
    // A regular-expression mask, which matches the mask kind set just above.
    p.SetEditMask(QStringLiteral("\\d+-\\d+"));
    p.SetIgnoreMaskBlank(true);
    p.SetCaseInsensitive(false);
    p.SetAlwaysShowBlanksAndLiterals(true);
}

// Assumes the properties already hold a first button, which is reached through ButtonAt(0). A
// second button is then added with every flag flipped from the first's, along with a negative tag
// and a glyph. Both buttons' lines then differ in every field.
void SetTwoButtons(TcxCustomEditProperties& p)
{
    TcxEditButton& first = *p.Buttons().ButtonAt(0);
    first.SetKind(bkText);
    first.SetCaption(QStringLiteral("&Go"));
    first.SetContentAlignment(platform::taLeftJustify);
    first.SetWidth(30);
    first.SetHint(QStringLiteral("go there"));
    // AddButton appends the button, so the described lines read "Buttons 2" followed by "Button 0"
    // and "Button 1".
    TcxEditButton& second = *p.Buttons().AddButton();
    second.SetKind(bkGlyph);
    second.SetLeftAlignment(true);
    second.SetEnabled(false);
    second.SetStretchable(false);
    second.SetTag(-7);
    second.SetVisible(false);
    second.SetDefault(true);
    second.SetGlyph(SmallGlyph().get());
}

void SetDropDown(TcxCustomEditProperties& base)
{
    // Builds on the mask settings, then changes every drop-down and popup setting.
    SetMask(base);
    auto& p = static_cast<TcxCustomDropDownEditProperties&>(base);
    p.SetImmediateDropDown(false);
    p.SetImmediatePopup(true);
    p.SetPopupAutoSize(false);
    p.SetPopupClientEdge(true);
    // The popup size and minimum size are four distinct numbers. A width read into a height, or
    // the reverse, would show in "Popup size 220x140 min 90x60".
    p.SetPopupWidth(220);
    p.SetPopupHeight(140);
    p.SetPopupMinWidth(90);
    p.SetPopupMinHeight(60);
    p.SetPopupSizeable(true);
    p.SetPopupSysPanelStyle(true);
    p.SetPostPopupValueOnTab(true);
    p.SetPopupDirection(pdHorizontal);
    p.SetPopupHorzAlignment(pahRight);
    p.SetPopupVertAlignment(pavTop);
    p.SetKeepDropDownButtonPressed(true);
    p.SetButtonGlyph(SmallGlyph().get());
}

void SetCombo(TcxCustomEditProperties& base)
{
    // Adds the combo settings on top of the drop-down ones.
    SetDropDown(base);
    auto& p = static_cast<TcxCustomComboBoxProperties&>(base);
    p.SetDropDownListStyle(lsFixedList);
    p.SetDropDownRows(3);
    p.SetItemHeight(17);
    p.SetRevertable(true);
}

// Prefixes the variant type code, so Variant(1) and Variant with the string "1" give different
// lines. A null or empty variant gives only the code and a colon, so null and empty still differ
// by their code.
QString VariantText(const Variant& v)
{
    return QString::number(v.VarType()) + ':' + (v.IsNull() || v.IsEmpty() ? QString() : v.ToString());
}

void DescribeImageCombo(const TcxCustomEditProperties& base, QStringList& out)
{
    // The image-combo lines follow the combo lines.
    DescribeCombo(base, out);
    const auto& p = static_cast<const TcxCustomImageComboBoxProperties&>(base);
    out << "DefaultDescription " + p.DefaultDescription() << "DefaultImageIndex " + QString::number(p.DefaultImageIndex())
        << "ImageAlign " + QString::number(int(p.ImageAlign())) << "MultiLineText " + Flag(p.MultiLineText())
        << "ShowDescriptions " + Flag(p.ShowDescriptions());
    QStringList items;
    // Each item becomes Description/ImageIndex/Tag/Value, and the items are joined with a bar, so
    // one line covers the whole list in its order.
    for (const TcxImageComboBoxItem& item : p.Items())
        items << QStringLiteral("%1/%2/%3/%4").arg(item.Description).arg(item.ImageIndex).arg(item.Tag).arg(VariantText(item.Value));
    out << "Items " + items.join('|');
}

void SetImageCombo(TcxCustomEditProperties& base)
{
    SetCombo(base);
    auto& p = static_cast<TcxCustomImageComboBoxProperties&>(base);
    p.SetDefaultDescription(QStringLiteral("(none)"));
    p.SetDefaultImageIndex(2);
    p.SetImageAlign(iaRight);
    p.SetMultiLineText(true);
    p.SetShowDescriptions(false);
    // The items mix a non-ASCII description, a negative image index and tag, a null value, a
    // string value and a fractional number. Each of these has to come back through the stream with
    // its variant type.
    p.SetItems({{QStringLiteral("Red"), 0, 5, Variant(1)},
                {QStringLiteral("Grün"), 1, 0, Variant(QStringLiteral("g"))},
                {QStringLiteral("Null"), -1, -3, Variant::Null()},
                {QStringLiteral("Half"), 4, 0, Variant(0.5)}});
}

void DescribeSpin(const TcxCustomEditProperties& base, QStringList& out)
{
    // Spin lines follow the mask lines, although SetSpin leaves the text and mask settings at
    // their defaults.
    DescribeMask(base, out);
    const auto& p = static_cast<const TcxCustomSpinEditProperties&>(base);
    out << "CanEdit " + Flag(p.CanEdit()) << "Circular " + Flag(p.Circular())
        << "ExceptionOnInvalidInput " + Flag(p.ExceptionOnInvalidInput()) << "Increment " + QString::number(p.Increment())
        << "LargeIncrement " + QString::number(p.LargeIncrement()) << "ShowFastButtons " + Flag(p.ShowFastButtons())
        << "SpinButtonsPosition " + QString::number(int(p.SpinButtonsPosition()))
        << "UseCtrlIncrement " + Flag(p.UseCtrlIncrement()) << "ValueType " + QString::number(int(p.ValueType()))
        << "MaxValue " + QString::number(p.MaxValue()) + Flag(p.AssignedValues().MaxValue())
        << "MinValue " + QString::number(p.MinValue()) + Flag(p.AssignedValues().MinValue());
}

void SetSpin(TcxCustomEditProperties& base)
{
    // Starts from SetEdit, not SetMask. The text and mask lines therefore keep their defaults,
    // which is why the spin case lists all of them as unchanged.
    SetEdit(base);
    auto& p = static_cast<TcxCustomSpinEditProperties&>(base);
    p.SetCanEdit(false);
    p.SetCircular(true);
    p.SetExceptionOnInvalidInput(true);
    p.SetIncrement(0);  // a zero step is a setting too
    p.SetLargeIncrement(2.5);
    p.SetShowFastButtons(true);
    p.SetSpinButtonsPosition(sbpHorzLeftRight);
    p.SetUseCtrlIncrement(true);
    p.SetValueType(TcxSpinEditValueType::vtFloat);
    p.SetMaxValue(0);  // an assigned zero bound
    p.SetMinValue(-12.75);
}

void DescribeCurrency(const TcxCustomEditProperties& base, QStringList& out)
{
    // The currency lines follow the text lines.
    DescribeText(base, out);
    const auto& p = static_cast<const TcxCustomCurrencyEditProperties&>(base);
    // DecimalPlaces also shows whether it was assigned. SetCurrency's zero reads "DecimalPlaces
    // 0true".
    out << "DecimalPlaces " + QString::number(p.DecimalPlaces()) + Flag(p.CurrencyAssignedValues().DecimalPlaces())
        << "Nullable " + Flag(p.Nullable()) << "NullString " + p.NullString()
        << "UseThousandSeparator " + Flag(p.UseThousandSeparator());
}

void SetCurrency(TcxCustomEditProperties& base)
{
    // Starts from the full text settings, then changes each currency setting.
    SetText(base);
    auto& p = static_cast<TcxCustomCurrencyEditProperties&>(base);
    p.SetDecimalPlaces(0);
    p.SetNullable(false);
    p.SetNullString(QStringLiteral("n/a"));
    p.SetUseThousandSeparator(true);
}

void DescribeCheckBox(const TcxCustomEditProperties& base, QStringList& out)
{
    // A check box describes only the base lines before its own.
    DescribeEdit(base, out);
    const auto& p = static_cast<const TcxCustomCheckBoxProperties&>(base);
    out << "AllowGrayed " + Flag(p.AllowGrayed()) << "FullFocusRect " + Flag(p.FullFocusRect())
        << "GlyphCount " + QString::number(p.GlyphCount()) << "MultiLine " + Flag(p.MultiLine())
        << "NullStyle " + QString::number(int(p.NullStyle())) << "UseAlignmentWhenInplace " + Flag(p.UseAlignmentWhenInplace())
        << "ValueChecked " + VariantText(p.ValueChecked()) << "ValueGrayed " + VariantText(p.ValueGrayed())
        << "ValueUnchecked " + VariantText(p.ValueUnchecked()) << "DisplayChecked " + p.DisplayChecked()
        << "DisplayGrayed " + p.DisplayGrayed() << "DisplayUnchecked " + p.DisplayUnchecked()
        << "Glyph " + QString(p.Glyph() && !p.Glyph()->Empty() ? "yes" : "none");
}

void SetCheckBox(TcxCustomEditProperties& base)
{
    // Starts from the base settings only, matching DescribeCheckBox.
    SetEdit(base);
    auto& p = static_cast<TcxCustomCheckBoxProperties&>(base);
    p.SetAllowGrayed(true);
    p.SetFullFocusRect(true);
    p.SetGlyphCount(3);
    p.SetMultiLine(true);
    p.SetNullStyle(nssInactive);
    p.SetUseAlignmentWhenInplace(true);
    // The checked, grayed and unchecked values are given different variant types, so the type
    // codes in VariantText must also survive.
    p.SetValueChecked(Variant(QStringLiteral("Y")));
    p.SetValueGrayed(Variant(0));
    p.SetValueUnchecked(Variant(QStringLiteral("N")));
    // The three display strings are distinct and non-ASCII-free, so a swap between any two of them
    // shows.
    p.SetDisplayChecked(QStringLiteral("Ja"));
    p.SetDisplayGrayed(QStringLiteral("Vielleicht"));
    p.SetDisplayUnchecked(QStringLiteral("Nein"));
    p.SetGlyph(SmallGlyph().get());
}

void DescribeMemo(const TcxCustomEditProperties& base, QStringList& out)
{
    // The memo lines follow the text lines.
    DescribeText(base, out);
    const auto& p = static_cast<const TcxCustomMemoProperties&>(base);
    out << "ScrollBars " + QString::number(int(p.ScrollBars())) << "VisibleLineCount " + QString::number(p.VisibleLineCount())
        << "WantReturns " + Flag(p.WantReturns()) << "WantTabs " + Flag(p.WantTabs()) << "WordWrap " + Flag(p.WordWrap());
}

void SetMemo(TcxCustomEditProperties& base)
{
    // Starts from the full text settings, then flips each memo setting.
    SetText(base);
    auto& p = static_cast<TcxCustomMemoProperties&>(base);
    p.SetScrollBars(platform::ssBoth);
    p.SetVisibleLineCount(4);
    p.SetWantReturns(false);
    p.SetWantTabs(true);
    p.SetWordWrap(false);
}

void DescribeHyperLink(const TcxCustomEditProperties& base, QStringList& out)
{
    // The hyperlink lines follow the text lines. The colour and start key are printed as their
    // numbers.
    DescribeText(base, out);
    const auto& p = static_cast<const TcxCustomHyperLinkEditProperties&>(base);
    out << "LinkColor " + QString::number(p.LinkColor()) << "Prefix " + p.Prefix() << "SingleClick " + Flag(p.SingleClick())
        << "StartKey " + QString::number(p.StartKey()) << "UsePrefix " + QString::number(int(p.UsePrefix()));
}

void SetHyperLink(TcxCustomEditProperties& base)
{
    // Starts from the full text settings.
    SetText(base);
    auto& p = static_cast<TcxCustomHyperLinkEditProperties&>(base);
    p.SetLinkColor(platform::clRed);
    p.SetPrefix(QStringLiteral("ftp://"));
    p.SetSingleClick(true);
    p.SetStartKey(platform::TShortCut(platform::VK_F1));
    p.SetUsePrefix(TcxHyperLinkEditUsePrefix::upOnlyOnExecute);
}

void DescribeMRU(const TcxCustomEditProperties& base, QStringList& out)
{
    // The MRU lines follow the combo lines.
    DescribeCombo(base, out);
    const auto& p = static_cast<const TcxCustomMRUEditProperties&>(base);
    out << "MaxItemCount " + QString::number(p.MaxItemCount()) << "ShowEllipsis " + Flag(p.ShowEllipsis());
}

void SetMRU(TcxCustomEditProperties& base)
{
    // Builds on SetCombo, then replaces the fixed list style it set with a different one.
    SetCombo(base);
    auto& p = static_cast<TcxCustomMRUEditProperties&>(base);
    p.SetDropDownListStyle(lsEditFixedList);
    p.SetMaxItemCount(5);
    p.SetShowEllipsis(false);
}

void DescribeTime(const TcxCustomEditProperties& base, QStringList& out)
{
    // Time lines follow the spin lines.
    DescribeSpin(base, out);
    const auto& p = static_cast<const TcxCustomTimeEditProperties&>(base);
    out << "AutoCorrectHours " + Flag(p.AutoCorrectHours()) << "ShowDate " + Flag(p.ShowDate())
        << "TimeFormat " + QString::number(int(p.TimeFormat()))
        << "UseTimeFormatWhenUnfocused " + Flag(p.UseTimeFormatWhenUnfocused());
}

// The time editor's range is the day's, never stored.
void SetTime(TcxCustomEditProperties& base)
{
    // The bounds are saved before SetSpin and put back after it, so SetSpin's range is undone. The
    // time case lists MaxValue and MinValue as unchanged.
    const double maxValue = base.MaxValue();
    const double minValue = base.MinValue();
    SetSpin(base);
    // Max is restored before min, in the reverse order from SetSpin.
    base.SetMaxValue(maxValue);
    base.SetMinValue(minValue);
    auto& p = static_cast<TcxCustomTimeEditProperties&>(base);
    p.SetAutoCorrectHours(false);
    p.SetShowDate(true);
    p.SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
    p.SetUseTimeFormatWhenUnfocused(false);
}

void DescribeDate(const TcxCustomEditProperties& base, QStringList& out)
{
    // Like the check box, the date editor describes only the base lines before its own.
    DescribeEdit(base, out);
    const auto& p = static_cast<const TcxCustomDateEditProperties&>(base);
    out << "Kind " + QString::number(int(p.Kind())) << "ArrowsForYear " + Flag(p.ArrowsForYear())
        << "DateButtons " + QString::number(p.DateButtons()) << "DateOnError " + QString::number(int(p.DateOnError()))
        << "InputKind " + QString::number(int(p.InputKind())) << "SaveTime " + Flag(p.SaveTime())
        << "ShowTime " + Flag(p.ShowTime()) << "WeekNumbers " + Flag(p.WeekNumbers())
        << "YearsInMonthList " + Flag(p.YearsInMonthList())
        << QStringLiteral("Range %1 %2").arg(p.MinDate(), 0, 'g', 17).arg(p.MaxDate(), 0, 'g', 17);
}

void SetDate(TcxCustomEditProperties& base)
{
    // Starts from the base settings only.
    SetEdit(base);
    auto& p = static_cast<TcxCustomDateEditProperties&>(base);
    p.SetKind(ckDate);  // the date-and-time mask is left to the date editor's own tests
    p.SetArrowsForYear(false);
    // A small fixed button set, distinct from the default.
    p.SetDateButtons(TDateButtons(1));
    p.SetDateOnError(deToday);
    p.SetInputKind(ikMask);
    p.SetSaveTime(false);
    p.SetShowTime(false);
    p.SetWeekNumbers(true);
    p.SetYearsInMonthList(false);
    // Both bounds have fractional parts, .25 and .5, so the time of day has to survive as well as
    // the date.
    p.SetDateRange(36526.25, 47848.5);
}

void DescribeCalc(const TcxCustomEditProperties& base, QStringList& out)
{
    // The calculator describes only the base lines before its own.
    DescribeEdit(base, out);
    const auto& p = static_cast<const TcxCustomCalcEditProperties&>(base);
    // BeepOnError is read again through the calculator's properties type under its own label. A
    // difference there names the calculator's setting.
    out << "Calc BeepOnError " + Flag(p.BeepOnError()) << "Precision " + QString::number(p.Precision())
        << "QuickClose " + Flag(p.QuickClose())
        << "ScientificFormat " + Flag(p.ScientificFormat()) << "UseThousandSeparator " + Flag(p.UseThousandSeparator());
}

// Starts from SetEdit, which turns BeepOnError on, then turns it off again for the calculator.
void SetCalc(TcxCustomEditProperties& base)
{
    SetEdit(base);
    auto& p = static_cast<TcxCustomCalcEditProperties&>(base);
    p.SetBeepOnError(false);  // a calculator beeps by default
    p.SetPrecision(7);
    p.SetQuickClose(true);
    p.SetScientificFormat(true);
    p.SetUseThousandSeparator(true);
}

void DescribeRadioGroup(const TcxCustomEditProperties& base, QStringList& out)
{
    DescribeEdit(base, out);
    // The items are reached through a reference with const cast away.
    auto& p = const_cast<TcxCustomRadioGroupProperties&>(static_cast<const TcxCustomRadioGroupProperties&>(base));
    out << "Columns " + QString::number(p.Columns()) << "WordWrap " + Flag(p.WordWrap())
        << "DefaultCaption " + p.DefaultCaption() << "DefaultValue " + VariantText(p.DefaultValue());
    QStringList items;
    // Each item becomes Caption/Tag/Value, joined with a bar in index order.
    for (int i = 0; i < p.Items().Count(); ++i) {
        const auto& item = static_cast<const TcxRadioGroupItem&>(*p.Items().Items(i));
        items << QStringLiteral("%1/%2/%3").arg(item.Caption()).arg(item.Tag()).arg(VariantText(item.Value()));
    }
    out << "Items " + items.join('|');
}

void SetRadioGroup(TcxCustomEditProperties& base)
{
    // Starts from the base settings only.
    SetEdit(base);
    auto& p = static_cast<TcxCustomRadioGroupProperties&>(base);
    p.SetColumns(2);
    p.SetWordWrap(true);
    p.SetDefaultCaption(QStringLiteral("none"));
    p.SetDefaultValue(Variant(-1));
    // Three items: a caption with an ampersand, a string value and a null value.
    for (const auto& [caption, value] : {std::pair{"&Cash", Variant(1)}, std::pair{"Card", Variant(QStringLiteral("c"))},
                                         std::pair{"Other", Variant::Null()}}) {
        TcxRadioGroupItem& item = *p.Items().Add(QString::fromLatin1(caption), value);
        // The tag is taken from the item's index. On a list that starts empty, the tags are 1, 11
        // and 21, so an item read back at another position would carry the wrong tag.
        item.SetTag(item.Index() * 10 + 1);
    }
}

// The popup edit's own sizes and flags start elsewhere than the drop-down's: move them off its own.
void SetPopup(TcxCustomEditProperties& base)
{
    // Takes every drop-down setting first, then turns off the two that SetDropDown turned on.
    SetDropDown(base);
    auto& p = static_cast<TcxCustomPopupEditProperties&>(base);
    p.SetImmediatePopup(false);
    p.SetPopupSizeable(false);
}

void DescribeBlob(const TcxCustomEditProperties& base, QStringList& out)
{
    // The blob lines follow the drop-down lines, including its buttons.
    DescribeDropDown(base, out);
    const auto& p = static_cast<const TcxCustomBlobEditProperties&>(base);
    out << "BlobEditKind " + QString::number(int(p.BlobEditKind()))
        << "BlobPaintStyle " + QString::number(int(p.BlobPaintStyle())) << "AlwaysSaveData " + Flag(p.AlwaysSaveData())
        << "MemoAutoReplace " + Flag(p.MemoAutoReplace()) << "MemoCharCase " + QString::number(int(p.MemoCharCase()))
        << "MemoMaxLength " + QString::number(p.MemoMaxLength()) << "MemoOEMConvert " + Flag(p.MemoOEMConvert())
        << "MemoScrollBars " + QString::number(int(p.MemoScrollBars())) << "MemoWantReturns " + Flag(p.MemoWantReturns())
        << "MemoWantTabs " + Flag(p.MemoWantTabs()) << "MemoWordWrap " + Flag(p.MemoWordWrap())
        << "PictureAutoSize " + Flag(p.PictureAutoSize()) << "PictureFilter " + p.PictureFilter()
        << "PictureGraphicClassName " + p.PictureGraphicClassName()
        << "PictureTransparency " + QString::number(int(p.PictureTransparency()))
        << "ShowExPopupItems " + Flag(p.ShowExPopupItems()) << "ShowPicturePopup " + Flag(p.ShowPicturePopup());
}

void SetBlob(TcxCustomEditProperties& base)
{
    // Builds on SetPopup. The panel style that SetDropDown turned on is turned off again.
    SetPopup(base);
    auto& p = static_cast<TcxCustomBlobEditProperties&>(base);
    p.SetPopupSysPanelStyle(false);
    p.SetBlobEditKind(bekMemo);
    p.SetBlobPaintStyle(TcxBlobPaintStyle::bpsText);
    p.SetAlwaysSaveData(false);
    p.SetMemoAutoReplace(true);
    p.SetMemoCharCase(TEditCharCase::ecLowerCase);
    p.SetMemoMaxLength(300);
    p.SetMemoOEMConvert(true);
    p.SetMemoScrollBars(platform::ssVertical);
    p.SetMemoWantReturns(false);
    p.SetMemoWantTabs(false);
    p.SetMemoWordWrap(false);
    p.SetPictureAutoSize(false);
    // A filter with a bar separator, which is stored as one string.
    p.SetPictureFilter(QStringLiteral("Pictures|*.png"));
    p.SetPictureGraphicClassName(QString());  // none at all
    p.SetPictureTransparency(TcxImageTransparency::gtTransparent);
    p.SetShowExPopupItems(false);
    p.SetShowPicturePopup(false);
}

void DescribeLookupComboBox(const TcxCustomEditProperties& base, QStringList& out)
{
    // The lookup lines follow the combo lines.
    DescribeCombo(base, out);
    const auto& p = static_cast<const TcxLookupComboBoxProperties&>(base);
    out << "CaseSensitiveSearch " + Flag(p.CaseSensitiveSearch()) << "GridMode " + Flag(p.GridMode())
        << "IncrementalFiltering " + Flag(p.IncrementalFiltering()) << "KeyFieldNames " + p.KeyFieldNames()
        << "ListFieldIndex " + QString::number(p.ListFieldIndex());
    const TcxLookupDBGridColumns& columns = p.ListColumns();
    QStringList shown;
    for (int i = 0; i < columns.Count(); ++i) {
        const TcxLookupDBGridColumn& c = *columns.Column(i);
        // The first three-argument arg fills the field name, the caption and the caption flag. An
        // assigned empty caption on the column "Code" therefore starts "Code/true/". The width and
        // its assigned flag then run together in the same way, as in "120false".
        shown << QStringLiteral("%1/%2%3/%4%5/%6/%7/%8/%9/%10")
                     .arg(c.FieldName(), c.Caption(), Flag(c.IsCaptionAssigned()))
                     .arg(c.Width())
                     .arg(Flag(c.IsWidthAssigned()))
                     .arg(c.MinWidth())
                     .arg(Flag(c.Fixed()))
                     .arg(int(c.HeaderAlignment()))
                     .arg(Flag(c.Sorting()))
                     .arg(int(c.SortOrder()));
    }
    // All columns go on one line, joined with a bar, so the column count and order are compared
    // too.
    out << "ListColumns " + shown.join('|');
    // Each list option gets its own line, named with the prefix the stored names use.
    const TcxLookupDBGridOptions& o = p.ListOptions();
    out << "ListOptions.AnsiSort " + Flag(o.AnsiSort()) << "ListOptions.CaseInsensitive " + Flag(o.CaseInsensitive())
        << "ListOptions.ColumnSorting " + Flag(o.ColumnSorting())
        << "ListOptions.FocusRowOnMouseMove " + Flag(o.FocusRowOnMouseMove())
        << "ListOptions.GridLines " + QString::number(int(o.GridLines())) << "ListOptions.RowSelect " + Flag(o.RowSelect())
        << "ListOptions.ShowHeader " + Flag(o.ShowHeader()) << "ListOptions.SyncMode " + Flag(o.SyncMode());
}

void SetLookupComboBox(TcxCustomEditProperties& base)
{
    // Builds on SetCombo, then changes each lookup setting.
    SetCombo(base);
    auto& p = static_cast<TcxLookupComboBoxProperties&>(base);
    p.SetDropDownAutoSize(true);  // off in a lookup combo box
    p.SetCaseSensitiveSearch(true);
    p.SetGridMode(true);
    p.SetIncrementalFiltering(false);
    p.SetKeyFieldNames(QStringLiteral("ID;Code"));
    // Two list field names give two list columns. The column settings below reach them at indexes
    // 0 and 1.
    p.SetListFieldNames(QStringLiteral("Name;Code"));
    TcxLookupDBGridColumn& name = *p.ListColumns().Column(0);
    name.SetCaption(QStringLiteral("Näme"));
    name.SetWidth(120);
    name.SetMinWidth(40);
    name.SetFixed(true);
    name.SetHeaderAlignment(platform::taCenter);
    TcxLookupDBGridColumn& code = *p.ListColumns().Column(1);
    code.SetCaption(QString());  // assigned empty
    code.SetMinWidth(0);          // below the default
    code.SetSorting(false);
    code.SetSortOrder(soDescending);
    // Index 1 selects the second of the two columns just created.
    p.SetListFieldIndex(1);
    TcxLookupDBGridOptions& o = p.ListOptions();
    o.SetAnsiSort(true);
    o.SetCaseInsensitive(true);
    o.SetColumnSorting(false);
    o.SetFocusRowOnMouseMove(false);
    o.SetGridLines(glHorizontal);
    o.SetRowSelect(false);
    o.SetShowHeader(false);
    o.SetSyncMode(true);
}

void DescribeShellComboBox(const TcxCustomEditProperties& base, QStringList& out)
{
    // The shell lines follow the drop-down lines.
    DescribeDropDown(base, out);
    const auto& p = static_cast<const TcxCustomShellComboBoxProperties&>(base);
    // The two option sets are printed as numbers, so each flag bit is compared.
    out << "FastSearch " + Flag(p.FastSearch()) << "ShowFullPath " + QString::number(int(p.ShowFullPath()))
        << "StoreRelativePath " + Flag(p.StoreRelativePath())
        << "TreeViewOptions " + QString::number(p.TreeViewOptions()) << "ViewOptions " + QString::number(p.ViewOptions())
        << QStringLiteral("Root %1 %2").arg(int(p.Root().BrowseFolder())).arg(p.Root().CustomPath());
}

void SetShellComboBox(TcxCustomEditProperties& base)
{
    // Builds on SetDropDown. Four of the settings it made are then set back the other way.
    SetDropDown(base);
    auto& p = static_cast<TcxCustomShellComboBoxProperties&>(base);
    // The shell combo box starts with these the other way round.
    p.SetIncrementalSearch(true);
    p.SetImmediateDropDown(true);
    p.SetPopupAutoSize(true);
    p.SetDropDownSizeable(false);
    p.SetFastSearch(true);
    p.SetShowFullPath(TcxShellComboBoxShowFullPath::sfpNotFocused);
    p.SetStoreRelativePath(false);
    // Two flags are combined, so the option set is neither empty nor a single flag.
    p.SetTreeViewOptions(tvoShowInfoTips | tvoRightClickSelect);
    p.SetViewOptions(scvoShowFiles | scvoShowHidden);
    p.Root().SetBrowseFolder(bfCustomPath);
    p.Root().SetCustomPath(QDir::tempPath());  // a folder that is there
}

// One repository item class under test, together with the functions that change and list its
// settings.
struct StoredCase {
    // Used in failure messages and, with spaces removed, as the test name.
    const char* name;
    // The item class the repository creates for both the written and the read item.
    TcxEditRepositoryItemClass itemClass;
    // Changes the properties; must be given the properties class that describe expects.
    std::function<void(TcxCustomEditProperties&)> set;
    // Lists the settings; must match the class that set was written for.
    Describe describe;
    // Settings the case cannot move from their defaults in this class (say why at the case).
    QStringList unchanged = {};
    // Settings a fresh item writes because the class derives them from its other settings.
    QStringList derived = {};
};

// Collects the described lines of one properties object.
QStringList Described(const StoredCase& c, const TcxCustomEditProperties& p)
{
    QStringList lines;
    c.describe(p, lines);
    return lines;
}

// Each test holds a LookupUnits for its whole run.
class StoredPropertiesTest : public ::testing::TestWithParam<StoredCase> {
protected:
    LookupUnits units;
};

// Non-default values for every setting, written and read into a fresh item: the same settings.
TEST_P(StoredPropertiesTest, EverySettingComesBackThroughARepositoryItem)
{
    // Runs once per entry of kStoredCases.
    const StoredCase& c = GetParam();
    TcxEditRepository repository;
    TcxEditRepositoryItem* written = repository.CreateItem(c.itemClass);
    // The fresh item gives the defaults and is later the read target, so the reader fills an
    // object that has seen no set call.
    TcxEditRepositoryItem* fresh = repository.CreateItem(c.itemClass);
    // The defaults are taken before anything is set. Both items come from the same repository and
    // class.
    const QStringList defaults = Described(c, fresh->Properties());
    c.set(written->Properties());
    // Whatever the class makes of the set values is what the round trip must reproduce.
    const QStringList expected = Described(c, written->Properties());
    // Each setting differs from its default, so that its loss would show.
    for (int i = 0; i < std::min(expected.size(), defaults.size()); ++i) {
        // Matches a listed name only when it is followed by a space. "Button" then covers "Button
        // 0: ..." but not "Buttons 2".
        const bool mayStay = std::any_of(c.unchanged.begin(), c.unchanged.end(),
                                         [&](const QString& name) { return expected[i].startsWith(name + ' '); });
        if (!mayStay) {
            EXPECT_NE(expected[i], defaults[i]) << c.name << ": unchanged " << qPrintable(expected[i]);
        }
    }

    // The written item is streamed whole, then the stream is rewound to be read into the fresh
    // item.
    TMemoryStream stream;
    TWriter(stream).WriteComponent(*written);
    stream.SetPosition(0);
    TReader(stream).ReadComponent(*fresh);
    // All lines are joined, so one failure shows every differing setting at once.
    EXPECT_EQ(Described(c, fresh->Properties()).join('\n'), expected.join('\n')) << c.name;
    // The reader must stop exactly at the end of what the writer wrote, neither short of it nor
    // past it.
    EXPECT_EQ(stream.Position(), stream.Size());
}

// An editor given an item's settings (Assign, as an editor on a repository item takes them) has
// every one of them.
TEST_P(StoredPropertiesTest, EverySettingIsCopiedByAssign)
{
    // Uses the same cases as the stream test, with no stream in between.
    const StoredCase& c = GetParam();
    TcxEditRepository repository;
    TcxEditRepositoryItem* source = repository.CreateItem(c.itemClass);
    TcxEditRepositoryItem* copy = repository.CreateItem(c.itemClass);
    c.set(source->Properties());
    // Assign is given a pointer to the source properties. Every described line must match.
    copy->Properties().Assign(&source->Properties());
    EXPECT_EQ(Described(c, copy->Properties()).join('\n'), Described(c, source->Properties()).join('\n')) << c.name;
}

// A stream cut anywhere is refused and leaves every setting of the item as it was.
TEST_P(StoredPropertiesTest, ACutStreamLeavesTheItemAsItWas)
{
    // The same written item gives every cut stream.
    const StoredCase& c = GetParam();
    TcxEditRepository repository;
    TcxEditRepositoryItem* written = repository.CreateItem(c.itemClass);
    c.set(written->Properties());
    TMemoryStream stream;
    TWriter(stream).WriteComponent(*written);
    const QByteArray whole = stream.Data();
    TcxEditRepositoryItem* target = repository.CreateItem(c.itemClass);
    // The target's settings before any read are what each failed read must leave.
    const QStringList before = Described(c, target->Properties());
    // Cuts at the last byte, at half and at a third of the stream, and a few bytes in, so the
    // stream ends inside different parts of it.
    for (int cut : {int(whole.size()) - 1, int(whole.size()) / 2, int(whole.size()) / 3, 9}) {
        // Each cut is a new stream holding only the first cut bytes.
        TMemoryStream part(whole.left(cut));
        EXPECT_THROW(TReader(part).ReadComponent(*target), platform::EReadError) << c.name << " cut at " << cut;
        // The target is reused across all cuts, so no cut may leave a partial change for the next
        // one to inherit.
        EXPECT_EQ(Described(c, target->Properties()).join('\n'), before.join('\n')) << c.name << " cut at " << cut;
    }
}

// The names a properties object stores, as a stream of it holds them.
class StoredNames final : public platform::TFiler {
public:
    // Appends to the caller's list; prefix starts empty at the top level.
    StoredNames(QStringList& names, QString prefix) : m_names(names), m_prefix(std::move(prefix)) {}
    // A name is kept only when the object says it has data to write.
    void DefineProperty(const QString& name, TReaderProc, TWriterProc, bool hasData) override
    {
        if (hasData) m_names << m_prefix + name;
    }
    void DefineBinaryProperty(const QString& name, TStreamProc, TStreamProc, bool hasData) override
    {
        if (hasData) m_names << m_prefix + name;
    }
    // Nested objects add their name and a dot, so a list option is listed as
    // "ListOptions.AnsiSort". Nothing is listed for a null object.
    void DefinePersistent(const QString& name, platform::TPersistent* object) override
    {
        // Shares the same list, so all names collect in one place in the order they are defined.
        StoredNames nested(m_names, m_prefix + name + '.');
        if (object) object->DefineProperties(nested);
    }

private:
    QStringList& m_names;
    QString m_prefix;
};

// A fresh item stores nothing but the settings written whatever their value: each class's own
// defaults (a popup edit's 250 x 200 popup, a lookup combo box's fixed edit list) are not settings.
TEST_P(StoredPropertiesTest, AFreshItemStoresNoDefaults)
{
    // Runs for every case. Only the fresh item's defined properties are looked at.
    const StoredCase& c = GetParam();
    TcxEditRepository repository;
    TcxEditRepositoryItem* fresh = repository.CreateItem(c.itemClass);
    QStringList names;
    StoredNames filer(names, QString());
    // Lists only what the properties object defines as having data.
    fresh->Properties().DefineProperties(filer);
    // Written whatever their value: the defaults of these two differ by class, and a button edit
    // with no buttons at all differs from one with its first.
    names.removeAll(QStringLiteral("AutoSelect"));
    // These are removed whether present or not. removeAll on a missing name does nothing.
    names.removeAll(QStringLiteral("ValidateOnEnter"));
    names.removeAll(QStringLiteral("Buttons"));
    // Names the class derives from its other settings are dropped per case.
    for (const QString& name : c.derived) names.removeAll(name);
    // Joined with spaces, so any name left over appears in the failure message.
    EXPECT_EQ(names.join(' '), QString()) << c.name;
}

// Each entry pairs a set function with the describe function of the same class. Entries with
// several of the lists name, after the describe function, the settings that may keep their default
// and then the names a fresh item writes.
const StoredCase kStoredCases[] = {
    {"text", TcxEditRepositoryTextItem::StaticClass(), SetText, DescribeText},
    // A cased masked editor is case-insensitive whatever is set, so the case stays normal; the
    // mask decides the length.
    {"mask", TcxEditRepositoryMaskItem::StaticClass(), SetMask, DescribeMask, {"CharCase", "MaxLength"}},
    {"button", TcxEditRepositoryButtonItem::StaticClass(),
     [](TcxCustomEditProperties& p) {
         // The button item takes the mask settings plus two buttons.
         SetMask(p);
         SetTwoButtons(p);
     },
     [](const TcxCustomEditProperties& p, QStringList& out) {
         // Describes in the same order that the setter changed them.
         DescribeMask(p, out);
         DescribeButtons(p, out);
     },
     {"CharCase", "MaxLength"}},
    // The combo box keeps its one drop-down button as it is.
    {"combo box", TcxEditRepositoryComboBoxItem::StaticClass(), SetCombo, DescribeCombo,
     {"CharCase", "MaxLength", "Buttons", "Button"}},
    {"image combo box", TcxEditRepositoryImageComboBoxItem::StaticClass(), SetImageCombo, DescribeImageCombo,
     {"CharCase", "MaxLength", "Buttons", "Button", "DropDownListStyle"}},
    // The spin edit's mask comes from its value type.
    {"spin", TcxEditRepositorySpinItem::StaticClass(), SetSpin, DescribeSpin,
     {"CharCase", "EchoMode", "HideSelection", "IncrementalSearch", "LookupItems", "LookupItemsSorted", "MaxLength",
      "PasswordChar", "DisplayFormat", "EditFormat", "ViewStyle", "MaskKind", "EditMask", "IgnoreMaskBlank",
      "CaseInsensitive", "AlwaysShowBlanksAndLiterals"}},
    {"currency", TcxEditRepositoryCurrencyItem::StaticClass(), SetCurrency, DescribeCurrency},
    {"check box", TcxEditRepositoryCheckBoxItem::StaticClass(), SetCheckBox, DescribeCheckBox},
    {"memo", TcxEditRepositoryMemoItem::StaticClass(), SetMemo, DescribeMemo},
    {"hyperlink", TcxEditRepositoryHyperLinkItem::StaticClass(), SetHyperLink, DescribeHyperLink},
    {"MRU", TcxEditRepositoryMRUItem::StaticClass(), SetMRU, DescribeMRU, {"CharCase", "MaxLength", "Buttons", "Button"}},
    {"time", TcxEditRepositoryTimeItem::StaticClass(), SetTime, DescribeTime,
     {"CharCase", "EchoMode", "HideSelection", "IncrementalSearch", "LookupItems", "LookupItemsSorted", "MaxLength",
      "PasswordChar", "DisplayFormat", "EditFormat", "ViewStyle", "MaskKind", "EditMask", "IgnoreMaskBlank",
      "CaseInsensitive", "AlwaysShowBlanksAndLiterals", "ValueType", "MaxValue", "MinValue"},
     // The time editor makes its mask and value type itself, from its time format.
     {"AlwaysShowBlanksAndLiterals", "IgnoreMaskBlank", "EditMask", "ValueType"}},
    // The date editor's mask follows its kind and input kind.
    {"date", TcxEditRepositoryDateItem::StaticClass(), SetDate, DescribeDate, {"Kind"}, {"MaskKind", "EditMask"}},
    {"calc", TcxEditRepositoryCalcItem::StaticClass(), SetCalc, DescribeCalc},
    {"radio group", TcxEditRepositoryRadioGroupItem::StaticClass(), SetRadioGroup, DescribeRadioGroup},
    // A popup edit keeps its one drop-down button; the control it shows is another component.
    {"popup", TcxEditRepositoryPopupItem::StaticClass(), SetPopup, DescribeDropDown,
     {"CharCase", "MaxLength", "Buttons", "Button"}},
    // The blob's kind gives its one button its kind; a cased memo is case-insensitive.
    {"blob", TcxEditRepositoryBlobItem::StaticClass(), SetBlob, DescribeBlob,
     {"CharCase", "MaxLength", "Buttons", "CaseInsensitive"}},
    {"lookup combo box", TcxEditRepositoryLookupComboBoxItem::StaticClass(), SetLookupComboBox, DescribeLookupComboBox,
     {"CharCase", "MaxLength", "Buttons", "Button"}},
    {"shell combo box", TcxEditRepositoryShellComboBoxItem::StaticClass(), SetShellComboBox, DescribeShellComboBox,
     {"CharCase", "MaxLength", "Buttons", "Button"}},
};

INSTANTIATE_TEST_SUITE_P(Classes, StoredPropertiesTest, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) {
                             // Test names allow only letters, digits and underscores, so spaces
                             // are removed: "image combo box" becomes "imagecombobox".
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

// An editor without a repository item is stored with its own settings: a button edit with two
// buttons reads back with both, and each editor with settings of its own keeps them.
struct StoredEditorCase {
    // Used in messages and, with spaces removed, as the test name.
    const char* name;
    // Creates an editor on the given form.
    std::function<TcxCustomEdit*(platform::TForm&)> create;
    std::function<void(TcxCustomEditProperties&)> set;
    Describe describe;
};

// Makes a creator for one editor class, so each table entry needs only the type.
template <class E>
std::function<TcxCustomEdit*(platform::TForm&)> Editor()
{
    // Each call creates a new editor of type E on the form.
    return [](platform::TForm& form) { return platform::CreateHeld<E>(&form); };
}

class StoredEditorTest : public ::testing::TestWithParam<StoredEditorCase> {
protected:
    LookupUnits units;
};

TEST_P(StoredEditorTest, ItsOwnSettingsComeBack)
{
    // Editors here carry their own properties, with no repository item.
    const StoredEditorCase& c = GetParam();
    platform::TForm form;
    TcxCustomEdit* written = c.create(form);
    // A second editor of the same class is the read target.
    TcxCustomEdit* read = c.create(form);
    c.set(written->Properties());
    QStringList expected;
    c.describe(written->Properties(), expected);
    TMemoryStream stream;
    // The whole editor is streamed, properties included.
    TWriter(stream).WriteComponent(*written);
    stream.SetPosition(0);
    TReader(stream).ReadComponent(*read);
    QStringList got;
    c.describe(read->Properties(), got);
    // Every described line must match.
    EXPECT_EQ(got.join('\n'), expected.join('\n')) << c.name;
}

// The button edit reuses the mask and two-button setters of the repository case.
const StoredEditorCase kStoredEditorCases[] = {
    {"button edit", Editor<TcxButtonEdit>(),
     [](TcxCustomEditProperties& p) {
         SetMask(p);
         SetTwoButtons(p);
     },
     [](const TcxCustomEditProperties& p, QStringList& out) {
         DescribeMask(p, out);
         DescribeButtons(p, out);
     }},
    {"popup edit", Editor<TcxPopupEdit>(), SetPopup, DescribeDropDown},
    {"blob edit", Editor<TcxBlobEdit>(), SetBlob, DescribeBlob},
    {"lookup combo box", Editor<TcxLookupComboBox>(), SetLookupComboBox, DescribeLookupComboBox},
    {"DB lookup combo box", Editor<TcxDBLookupComboBox>(), SetLookupComboBox, DescribeLookupComboBox},
    {"shell combo box", Editor<TcxShellComboBox>(), SetShellComboBox, DescribeShellComboBox},
};

INSTANTIATE_TEST_SUITE_P(Editors, StoredEditorTest, ::testing::ValuesIn(kStoredEditorCases),
                         [](const auto& info) {
                             // Same name rule as for the repository cases.
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

// A lookup list's own settings are stored under the names stored forms hold them by.
TEST(StoredLookupListTest, TheListsSettingsKeepTheirStoredNames)
{
    // One repository item gets the full lookup settings, then its defined names are listed.
    LookupUnits units;
    TcxEditRepository repository;
    TcxEditRepositoryItem* item = repository.CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass());
    SetLookupComboBox(item->Properties());
    QStringList names;
    StoredNames filer(names, QString());
    item->Properties().DefineProperties(filer);
    // Every lookup setting has been changed, so each of these names must be among those with data.
    for (const char* name :
         {"IncrementalFiltering", "CaseSensitiveSearch", "GridMode", "KeyFieldNames", "ListColumns", "ListFieldIndex",
          "ListOptions.AnsiSort", "ListOptions.CaseInsensitive", "ListOptions.ColumnSorting",
          "ListOptions.FocusRowOnMouseMove", "ListOptions.GridLines", "ListOptions.RowSelect", "ListOptions.ShowHeader",
          "ListOptions.SyncMode"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " not among " << names.join(' ').toStdString();
}

// A list column stores only what it was given: a fresh one nothing, not even an empty field name.
TEST(StoredLookupListTest, AFreshColumnStoresNothing)
{
    LookupUnits units;
    // A properties object with no owner, used only for its column list.
    TcxLookupComboBoxProperties p(nullptr);
    // A newly added column before anything is set on it.
    auto* column = static_cast<TcxLookupDBGridColumn*>(p.ListColumns().AddColumn());
    QStringList names;
    StoredNames filer(names, QString());
    column->DefineProperties(filer);
    // Nothing is defined as having data, so the list stays empty.
    EXPECT_EQ(names.join(' ').toStdString(), "");
    column->SetFieldName(QStringLiteral("NAME"));
    column->SetWidth(80);
    names.clear();
    // The same filer appends to the cleared list. Only the two settings given come back, in that
    // order.
    column->DefineProperties(filer);
    EXPECT_EQ(names.join(' ').toStdString(), "FieldName Width");
}

// The stored list columns and a key of two fields read back in either order of the two, also
// into a lookup combo box that has that key already: each column keeps its own field.
TEST(StoredLookupListTest, ColumnsBesideAKeyOfTwoFieldsReadInEitherOrder)
{
    // Two streams are made, one with only list columns and one with only a key, then spliced
    // together in both orders.
    LookupUnits units;
    platform::TForm form;
    // Creates an editor, changes it, streams it and returns the bytes. The scope guard deletes the
    // editor when the lambda returns, after the data has been copied out.
    const auto stored = [&form](const std::function<void(TcxLookupComboBoxProperties&)>& set) {
        auto* edit = platform::CreateHeld<TcxLookupComboBox>(&form);
        const auto drop = qScopeGuard([edit] { delete edit; });
        set(edit->Properties());
        TMemoryStream stream;
        TWriter(stream).WriteComponent(*edit);
        return stream.Data();
    };
    // Only the list field names are set, which gives two columns.
    const QByteArray columns = stored([](TcxLookupComboBoxProperties& p) { p.SetListFieldNames(QStringLiteral("Name;Code")); });
    // Only the key is set.
    const QByteArray key = stored([](TcxLookupComboBoxProperties& p) { p.SetKeyFieldNames(QStringLiteral("ID;Code")); });
    // One stream of the first's properties followed by the second's: signature, class name and
    // component name, the properties, then the two empty names that end them.
    const auto joined = [](const QByteArray& first, const QByteArray& second) {
        // The byte after the four-byte signature is the length of the class name. A length of 16
        // gives classEnd 21, where the component name's length byte sits.
        const int classEnd = 5 + quint8(second.at(4));
        // With an empty component name, a classEnd of 21 gives a header of 22, the first byte of
        // the second stream's properties.
        const int header = classEnd + 1 + quint8(second.at(classEnd));
        // The first stream loses its two closing bytes, the second loses its header and its
        // closing bytes, and two zero bytes end the joined stream again.
        return first.left(first.size() - 2) + second.mid(header, second.size() - header - 2) + QByteArray(2, '\0');
    };
    // One joined stream, and whether the target already has the key before reading.
    struct Case {
        const char* name;
        QByteArray stream;
        bool targetHasKey;
    };
    const Case cases[] = {{"columns, then key", joined(columns, key), false},
                          {"key, then columns", joined(key, columns), false},
                          {"columns, then key, into a keyed list", joined(columns, key), true},
                          {"key, then columns, into a keyed list", joined(key, columns), true}};
    // SCOPED_TRACE names the case in every failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, deleted by the guard at the end of each pass.
        auto* read = platform::CreateHeld<TcxLookupComboBox>(&form);
        const auto drop = qScopeGuard([read] { delete read; });
        // A target that already has the two-field key checks reading into a list that is keyed
        // already.
        if (c.targetHasKey) read->Properties().SetKeyFieldNames(QStringLiteral("ID;Code"));
        TMemoryStream stream(c.stream);
        TReader(stream).ReadComponent(*read);
        const TcxLookupComboBoxProperties& p = read->Properties();
        EXPECT_EQ(p.KeyFieldNames().toStdString(), "ID;Code");
        // ASSERT stops the case before Column(0) and Column(1) are read from a list of the wrong
        // size.
        ASSERT_EQ(p.ListColumns().Count(), 2);
        EXPECT_EQ(p.ListColumns().Column(0)->FieldName().toStdString(), "Name");
        EXPECT_EQ(p.ListColumns().Column(1)->FieldName().toStdString(), "Code");
    }
}

}  // namespace
