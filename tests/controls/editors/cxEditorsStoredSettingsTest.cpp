/*
 * Tests how editor properties travel through component streams, Assign and copies of their
 * assigned-value flags, and how editors behave with shared repository items and in different
 * locales. Most tests write a properties holder or an editor with TWriter into a TMemoryStream,
 * then inspect the raw bytes with StoresSetting or read them back with TReader into a fresh
 * object. Some tests patch those bytes to build an older or damaged stream. Tests that create
 * widgets or bitmaps first create an edittest::EditUnits object and keep it for the whole test.
 * The templates in the anonymous namespaces run the same checks on one properties class per call
 * and label their failures with SCOPED_TRACE.
 */
#include "PictureEditorsTestSupport.h"

#include "../edit/EditTestSupport.h"
#include "StoredForm.h"
#include "TextEditorsTestSupport.h"

#include "controls/editors/cxBlobEdit.h"
#include "controls/editors/cxCalcEdit.h"
#include "controls/editors/cxCheckBox.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxDateEdit.h"
#include "controls/editors/cxHyperLinkEdit.h"
#include "controls/editors/cxImage.h"
#include "controls/editors/cxImageComboBox.h"
#include "controls/editors/cxMRUEdit.h"
#include "controls/editors/cxMemo.h"
#include "controls/editors/cxRadioGroup.h"
#include "controls/editors/cxSpinEdit.h"
#include "controls/editors/cxTimeEdit.h"

#include "platform/Forms.h"
#include "platform/Keys.h"
#include "platform/SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Whether a setting is in a component stream: the holder's properties, or an item of theirs.
bool StoresSetting(const QByteArray& stream, const char* name)
{
    // Tries the name under the holder's "Properties." prefix first, then bare, which is how an
    // item's own property appears inside a collection.
    for (const QString& stored : {QStringLiteral("Properties.") + QLatin1String(name), QString::fromLatin1(name)}) {
        const QByteArray bytes = stored.toUtf8();
        // A stored property name is a one-byte length followed by the name's bytes, so
        // "Properties.Kind" is searched for as byte 15 followed by those 15 characters; the length
        // byte keeps a name from matching inside a longer one that merely ends with it.
        if (stream.contains(char(bytes.size()) + bytes)) return true;
    }
    // Neither the prefixed nor the bare form occurs anywhere in the stream.
    return false;
}

// An editor's own settings, given values other than their defaults: each is stored under its name,
// read back into fresh properties, and copied by Assign; properties left at their defaults store
// none of them.
template <class P>
void ExpectSettingsStoredAndAssigned(const char* editor, const std::vector<const char*>& names,
                                     const std::function<void(P&)>& set,
                                     const std::function<void(const P&)>& expectSet)
{
    // Every failure below carries the editor's label, since one test body calls this template for
    // many editors.
    SCOPED_TRACE(editor);
    using Holder = picturetest::PropertiesHolder<P>;
    {
        // A holder left at its defaults, written in its own block so its stream stays apart from
        // the one that is read back later.
        Holder defaults;
        TMemoryStream stream;
        TWriter(stream).WriteComponent(defaults);
        // Each name must be absent at defaults; the name is streamed into the message so the
        // failing setting is identified.
        for (const char* name : names) EXPECT_FALSE(StoresSetting(stream.Data(), name)) << name << " stored at its default";
    }
    // read stays at its defaults until the stream is read into it, so any value the checks find
    // there came from the stream.
    Holder written, read;
    set(written.properties);
    TMemoryStream stream;
    TWriter(stream).WriteComponent(written);
    // Writing set values must produce every listed name; this assumes the set callback gave each
    // one a non-default value.
    for (const char* name : names) EXPECT_TRUE(StoresSetting(stream.Data(), name)) << name << " not stored";
    // Writing leaves the position at the end of the stream, and ReadComponent reads from the
    // current position, so the stream is rewound first.
    stream.SetPosition(0);
    TReader(stream).ReadComponent(read);
    {
        SCOPED_TRACE("read back");
        // The same expectations as for the written object, now run against what the reader
        // rebuilt.
        expectSet(read.properties);
    }
    Holder copy;
    // Assign takes the source by pointer and never involves a stream, so this checks copying
    // separately from storing.
    copy.properties.Assign(&written.properties);
    {
        SCOPED_TRACE("assigned");
        // A separate trace keeps an Assign failure apart from a read-back failure that runs the
        // same checks.
        expectSet(copy.properties);
    }
}

}  // namespace

// Settings a calendar or calculator editor starts off other than a plain popup editor does (no
// sizing grip, no drop-down on typing): at that start they are not stored, and turned on they are
// stored and come back on.
template <class P>
void ExpectPopupSettingsStoredOffTheirOwnDefaults(const char* editor)
{
    // Labels failures with the editor, since one test runs this template for two properties
    // classes.
    SCOPED_TRACE(editor);
    using Holder = picturetest::PropertiesHolder<P>;
    // Each entry pairs a setting's stored name with its setter and getter as member pointers on
    // the drop-down base class, so one loop serves every properties class derived from it.
    const struct {
        const char* name;
        void (TcxCustomDropDownEditProperties::*set)(bool);
        bool (TcxCustomDropDownEditProperties::*get)() const;
    } settings[] = {
        {"ImmediateDropDown", &TcxCustomDropDownEditProperties::SetImmediateDropDown,
         &TcxCustomDropDownEditProperties::ImmediateDropDown},
        {"PopupSizeable", &TcxCustomDropDownEditProperties::SetPopupSizeable,
         &TcxCustomDropDownEditProperties::PopupSizeable},
    };
    // For each setting: it is off at the start, is absent from a default stream, and once turned
    // on is stored and read back as on.
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.name);
        Holder defaults;
        // This confirms the off start that the stored-at-default check relies on.
        EXPECT_FALSE((defaults.properties.*setting.get)());
        TMemoryStream plain;
        TWriter(plain).WriteComponent(defaults);
        // Off is this editor's own default, so a default stream carries no entry for the name.
        EXPECT_FALSE(StoresSetting(plain.Data(), setting.name));
        Holder written, read;
        (written.properties.*setting.set)(true);
        TMemoryStream stream;
        TWriter(stream).WriteComponent(written);
        // Turned on, the value differs from the default and must therefore be written under its
        // name.
        EXPECT_TRUE(StoresSetting(stream.Data(), setting.name));
        // Rewinds before reading, because the writer left the position at the end.
        stream.SetPosition(0);
        TReader(stream).ReadComponent(read);
        // The fresh holder starts off, so true here can only have come from the stream.
        EXPECT_TRUE((read.properties.*setting.get)());
    }
}

TEST(EditorsStoredSettingsTest, CalendarAndCalculatorPopupSettingsAreStoredOffTheirOwnDefaults)
{
    // Each call runs both popup settings for one editor, under that editor's trace label.
    ExpectPopupSettingsStoredOffTheirOwnDefaults<TcxDateEditProperties>("date edit");
    ExpectPopupSettingsStoredOffTheirOwnDefaults<TcxCalcEditProperties>("calc edit");
}

// One call per editor: every value the set lambda gives differs from that editor's default, and
// the check lambda expects exactly those values.
TEST(EditorsStoredSettingsTest, EachEditorsOwnSettingsAreStoredReadBackAndAssigned)
{
    ExpectSettingsStoredAndAssigned<TcxDateEditProperties>(
        "date edit",
        {"Kind", "ArrowsForYear", "DateOnError", "SaveTime", "ShowTime", "WeekNumbers", "YearsInMonthList",
         "DateButtons", "InputKind"},
        [](TcxDateEditProperties& p) {
            // ckDateTime together with the other values below moves each date setting off its
            // default, so every one of them must appear in the stream.
            p.SetKind(ckDateTime);
            p.SetArrowsForYear(false);
            p.SetDateOnError(deNull);
            p.SetSaveTime(false);
            p.SetShowTime(false);
            p.SetWeekNumbers(true);
            p.SetYearsInMonthList(false);
            // DateButtons is a bit set; two buttons are combined here, and the check expects the
            // same combination back.
            p.SetDateButtons(DateButtonBit(btnOk) | DateButtonBit(btnToday));
            p.SetInputKind(ikStandard);
        },
        [](const TcxDateEditProperties& p) {
            EXPECT_EQ(p.Kind(), ckDateTime);
            EXPECT_FALSE(p.ArrowsForYear());
            EXPECT_EQ(p.DateOnError(), deNull);
            EXPECT_FALSE(p.SaveTime());
            EXPECT_FALSE(p.ShowTime());
            EXPECT_TRUE(p.WeekNumbers());
            EXPECT_FALSE(p.YearsInMonthList());
            EXPECT_EQ(p.DateButtons(), DateButtonBit(btnOk) | DateButtonBit(btnToday));
            EXPECT_EQ(p.InputKind(), ikStandard);
        });

    // The calculator's settings include a numeric precision next to its flags.
    ExpectSettingsStoredAndAssigned<TcxCalcEditProperties>(
        "calc edit", {"BeepOnError", "QuickClose", "ScientificFormat", "UseThousandSeparator", "Precision"},
        [](TcxCalcEditProperties& p) {
            p.SetBeepOnError(false);  // on by default for a calculator
            p.SetQuickClose(true);
            p.SetScientificFormat(true);
            p.SetUseThousandSeparator(true);
            // 8 is an arbitrary non-default precision; the check reads it back exactly.
            p.SetPrecision(8);
        },
        [](const TcxCalcEditProperties& p) {
            EXPECT_FALSE(p.BeepOnError());
            EXPECT_TRUE(p.QuickClose());
            EXPECT_TRUE(p.ScientificFormat());
            EXPECT_TRUE(p.UseThousandSeparator());
            EXPECT_EQ(p.Precision(), 8);
        });

    ExpectSettingsStoredAndAssigned<TcxCurrencyEditProperties>(
        "currency edit", {"Nullable", "NullString", "UseThousandSeparator", "DecimalPlaces"},
        [](TcxCurrencyEditProperties& p) {
            // Turning Nullable off together with a non-default null text shows that both are
            // stored independently.
            p.SetNullable(false);
            p.SetNullString(QStringLiteral("n/a"));
            p.SetUseThousandSeparator(true);
            // Four decimal places must survive the stream and Assign as an integer.
            p.SetDecimalPlaces(4);
        },
        [](const TcxCurrencyEditProperties& p) {
            EXPECT_FALSE(p.Nullable());
            EXPECT_EQ(p.NullString(), QStringLiteral("n/a"));
            EXPECT_TRUE(p.UseThousandSeparator());
            EXPECT_EQ(p.DecimalPlaces(), 4);
        });

    // The prefix and the key are stored as text and as a combined shortcut value.
    ExpectSettingsStoredAndAssigned<TcxHyperLinkEditProperties>(
        "hyperlink edit", {"SingleClick", "UsePrefix", "LinkColor", "StartKey", "Prefix"},
        [](TcxHyperLinkEditProperties& p) {
            p.SetSingleClick(true);
            p.SetUsePrefix(TcxHyperLinkEditUsePrefix::upOnlyOnExecute);
            p.SetLinkColor(clRed);
            // The start key combines the Ctrl and Shift modifier flags with the Return virtual key
            // in one value, and must come back whole.
            p.SetStartKey(scCtrl | scShift | VK_RETURN);
            p.SetPrefix(QStringLiteral("ftp://"));
        },
        [](const TcxHyperLinkEditProperties& p) {
            EXPECT_TRUE(p.SingleClick());
            EXPECT_EQ(p.UsePrefix(), TcxHyperLinkEditUsePrefix::upOnlyOnExecute);
            EXPECT_EQ(p.LinkColor(), clRed);
            EXPECT_EQ(p.StartKey(), scCtrl | scShift | VK_RETURN);
            EXPECT_EQ(p.Prefix(), QStringLiteral("ftp://"));
        });

    ExpectSettingsStoredAndAssigned<TcxMRUEditProperties>(
        "MRU edit", {"MaxItemCount", "ShowEllipsis"},
        [](TcxMRUEditProperties& p) {
            // An item limit of 5 and the ellipsis turned off are both non-default values.
            p.SetMaxItemCount(5);
            p.SetShowEllipsis(false);
        },
        [](const TcxMRUEditProperties& p) {
            EXPECT_EQ(p.MaxItemCount(), 5);
            EXPECT_FALSE(p.ShowEllipsis());
        });

    ExpectSettingsStoredAndAssigned<TcxMemoProperties>(
        "memo", {"ScrollBars", "VisibleLineCount", "WantReturns", "WantTabs", "WordWrap"},
        [](TcxMemoProperties& p) {
            // Vertical scroll bars, four visible lines and the flipped key and wrap flags are all
            // non-default for a memo.
            p.SetScrollBars(ssVertical);
            p.SetVisibleLineCount(4);
            p.SetWantReturns(false);
            p.SetWantTabs(true);
            p.SetWordWrap(false);
        },
        [](const TcxMemoProperties& p) {
            EXPECT_EQ(p.ScrollBars(), ssVertical);
            EXPECT_EQ(p.VisibleLineCount(), 4);
            EXPECT_FALSE(p.WantReturns());
            EXPECT_TRUE(p.WantTabs());
            EXPECT_FALSE(p.WordWrap());
        });

    ExpectSettingsStoredAndAssigned<TcxSpinEditProperties>(
        "spin edit",
        {"CanEdit", "Circular", "ExceptionOnInvalidInput", "Increment", "LargeIncrement", "ShowFastButtons",
         "SpinButtonsPosition", "UseCtrlIncrement", "ValueType"},
        [](TcxSpinEditProperties& p) {
            p.SetCanEdit(false);
            p.SetCircular(true);
            p.SetExceptionOnInvalidInput(true);
            // A fractional increment shows that Increment is kept as a floating-point number; the
            // check compares it with EXPECT_DOUBLE_EQ.
            p.SetIncrement(2.5);
            p.SetLargeIncrement(25);
            p.SetShowFastButtons(true);
            p.SetSpinButtonsPosition(sbpHorzLeftRight);
            p.SetUseCtrlIncrement(true);
            // Switching to floating-point values is itself a stored setting.
            p.SetValueType(TcxSpinEditValueType::vtFloat);
        },
        [](const TcxSpinEditProperties& p) {
            EXPECT_FALSE(p.CanEdit());
            EXPECT_TRUE(p.Circular());
            EXPECT_TRUE(p.ExceptionOnInvalidInput());
            EXPECT_DOUBLE_EQ(p.Increment(), 2.5);
            EXPECT_DOUBLE_EQ(p.LargeIncrement(), 25);
            EXPECT_TRUE(p.ShowFastButtons());
            EXPECT_EQ(p.SpinButtonsPosition(), sbpHorzLeftRight);
            EXPECT_TRUE(p.UseCtrlIncrement());
            EXPECT_EQ(p.ValueType(), TcxSpinEditValueType::vtFloat);
        });

    ExpectSettingsStoredAndAssigned<TcxTimeEditProperties>(
        "time edit", {"AutoCorrectHours", "ShowDate", "TimeFormat", "UseTimeFormatWhenUnfocused"},
        [](TcxTimeEditProperties& p) {
            // Each time setting is flipped or set away from its default value.
            p.SetAutoCorrectHours(false);
            p.SetShowDate(true);
            p.SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
            p.SetUseTimeFormatWhenUnfocused(false);
        },
        [](const TcxTimeEditProperties& p) {
            EXPECT_FALSE(p.AutoCorrectHours());
            EXPECT_TRUE(p.ShowDate());
            EXPECT_EQ(p.TimeFormat(), TcxTimeEditTimeFormat::tfHourMin);
            EXPECT_FALSE(p.UseTimeFormatWhenUnfocused());
        });

    // Besides the group's own values, each stored item has to keep its caption, value and tag.
    ExpectSettingsStoredAndAssigned<TcxRadioGroupProperties>(
        "radio group", {"Columns", "WordWrap", "Items", "Value", "Tag", "DefaultCaption", "DefaultValue"},
        [](TcxRadioGroupProperties& p) {
            p.SetColumns(2);
            p.SetWordWrap(true);
            p.SetDefaultCaption(QStringLiteral("(none)"));
            p.SetDefaultValue(Variant(QStringLiteral("-")));
            // Items().Add returns the generic collection item, so it is cast to the radio item to
            // reach its value.
            auto* diesel = static_cast<TcxRadioGroupItem*>(p.Items().Add(QStringLiteral("Diesel")));
            diesel->SetValue(Variant(7));
            diesel->SetTag(1);
            // The second item gets a tag but no value, so its Value stays Null; the check at the
            // end expects Null back.
            auto* gas = static_cast<TcxRadioGroupItem*>(p.Items().Add(QStringLiteral("Gas")));
            gas->SetTag(3);
        },
        [](const TcxRadioGroupProperties& p) {
            EXPECT_EQ(p.Columns(), 2);
            EXPECT_TRUE(p.WordWrap());
            EXPECT_EQ(p.DefaultCaption(), QStringLiteral("(none)"));
            EXPECT_EQ(p.DefaultValue().ToString(), QStringLiteral("-"));
            // The check receives the properties as const; the cast lets it call Items() the same
            // way the setup lambda does.
            auto& items = const_cast<TcxRadioGroupProperties&>(p).Items();
            // ASSERT ends this lambda when the count is wrong, before Item(0) or Item(1) could be
            // read past the end.
            ASSERT_EQ(items.Count(), 2);
            EXPECT_EQ(items.Item(0)->Caption(), QStringLiteral("Diesel"));
            EXPECT_EQ(static_cast<TcxRadioGroupItem*>(items.Item(0))->Value().ToInt(), 7);
            EXPECT_EQ(items.Item(0)->Tag(), 1);
            EXPECT_EQ(items.Item(1)->Caption(), QStringLiteral("Gas"));
            // The item that was never given a value must still read back as Null rather than
            // taking some other value.
            EXPECT_TRUE(static_cast<TcxRadioGroupItem*>(items.Item(1))->Value().IsNull());
            EXPECT_EQ(items.Item(1)->Tag(), 3);
        });
}

namespace {

// An editor's own assigned flag: SetAssignedValues copies it to other properties, and clearing the
// assigned values drops it, so the setting (when given) reads its default again.
template <class P, class V>
void ExpectAssignedFlagCopiedAndCleared(const char* editor, const std::function<void(P&)>& set,
                                        const std::function<bool(const V&)>& flag,
                                        const std::function<double(const P&)>& setting)
{
    // Labels failures with the flag being tested.
    SCOPED_TRACE(editor);
    // All three start with no owner; fresh stays untouched and serves as the reference for default
    // values.
    P fresh{nullptr}, source{nullptr}, target{nullptr};
    set(source);
    // AssignedValues is cast to the editor's own values type to reach its flag; sourceFlags is a
    // reference, so it also sees the clear done below.
    const auto& sourceFlags = static_cast<const V&>(source.AssignedValues());
    // If setting the value did not raise the flag, the copy and clear checks would be meaningless,
    // so the test stops here.
    ASSERT_TRUE(flag(sourceFlags));
    // An empty std::function, as passed with nullptr, skips the checks on the value.
    if (setting) {
        // The value must differ from a fresh object's value, or "the default again" below would
        // pass trivially.
        ASSERT_NE(setting(source), setting(fresh));
    }
    // Only the flags are handed over, not the setting values themselves.
    target.SetAssignedValues(source.AssignedValues());
    EXPECT_TRUE(flag(static_cast<const V&>(target.AssignedValues()))) << "copied";
    // Clears the source's flags after the copy, so the target's copied flag is not affected by
    // this step.
    source.AssignedValues().ClearAssignedValues();
    EXPECT_FALSE(flag(sourceFlags)) << "cleared";
    if (setting) {
        // With its flag dropped, the source reports a fresh object's value again, even though the
        // setting itself was given a value.
        EXPECT_EQ(setting(source), setting(fresh)) << "the default again";
    }
}

}  // namespace

TEST(EditorsStoredSettingsTest, TheCheckPictureAndImageChoiceSettingsAreStoredReadBackAndAssigned)
{
    // Held for the whole test; the glyph bitmap below and the check box properties are created
    // while it exists.
    edittest::EditUnits units;
    // A strip of three 12×12 frames, 36 pixels wide, which matches the GlyphCount of 3 set below.
    TBitmap glyph(3 * 12, 12, TPixelFormat::pf32bit);
    glyph.Canvas().Brush().SetColor(clTeal);
    // The whole strip is filled, so any pixel read back inside it must be teal.
    glyph.Canvas().FillRect(Bounds(0, 0, 36, 12));
    ExpectSettingsStoredAndAssigned<TcxCheckBoxProperties>(
        "check box",
        {"AllowGrayed", "DisplayChecked", "DisplayGrayed", "DisplayUnchecked", "FullFocusRect", "Glyph", "GlyphCount",
         "MultiLine", "NullStyle", "UseAlignmentWhenInplace", "ValueChecked", "ValueGrayed", "ValueUnchecked"},
        [&glyph](TcxCheckBoxProperties& p) {
            p.SetAllowGrayed(true);
            p.SetDisplayChecked(QStringLiteral("On"));
            p.SetDisplayGrayed(QStringLiteral("Unknown"));
            p.SetDisplayUnchecked(QStringLiteral("Off"));
            p.SetFullFocusRect(true);
            p.SetGlyph(&glyph);
            p.SetGlyphCount(3);
            p.SetMultiLine(true);
            p.SetNullStyle(nssInactive);
            p.SetUseAlignmentWhenInplace(true);
            // Swapped with the defaults: each value read back meets the other's default on the way.
            p.AssignStateValues(Variant(false), Variant(QStringLiteral("?")), Variant(true));
        },
        [](const TcxCheckBoxProperties& p) {
            EXPECT_TRUE(p.AllowGrayed());
            EXPECT_EQ(p.DisplayChecked(), QStringLiteral("On"));
            EXPECT_EQ(p.DisplayGrayed(), QStringLiteral("Unknown"));
            EXPECT_EQ(p.DisplayUnchecked(), QStringLiteral("Off"));
            EXPECT_TRUE(p.FullFocusRect());
            // ASSERT stops before the Glyph pointer could be dereferenced when no glyph came back.
            ASSERT_NE(p.Glyph(), nullptr);
            // A width of 36 shows that the whole three-frame strip was kept, not a single 12-pixel
            // frame.
            EXPECT_EQ(p.Glyph()->Width(), 36);
            // Pixel (20, 6) lies in the second frame, so the bitmap's contents were copied, not
            // just its size.
            EXPECT_EQ(p.Glyph()->Canvas().Pixel(20, 6), clTeal);
            EXPECT_EQ(p.GlyphCount(), 3);
            EXPECT_TRUE(p.MultiLine());
            EXPECT_EQ(p.NullStyle(), nssInactive);
            EXPECT_TRUE(p.UseAlignmentWhenInplace());
            EXPECT_EQ(p.ValueChecked(), Variant(false));
            EXPECT_EQ(p.ValueGrayed(), Variant(QStringLiteral("?")));
            EXPECT_EQ(p.ValueUnchecked(), Variant(true));
        });
    // The blob editor's memo and picture settings are all stored on the one properties object.
    ExpectSettingsStoredAndAssigned<TcxBlobEditProperties>(
        "blob edit",
        {"BlobEditKind", "BlobPaintStyle", "AlwaysSaveData", "MemoAutoReplace", "MemoMaxLength", "MemoScrollBars",
         "MemoWantReturns", "MemoWantTabs", "MemoWordWrap", "PictureAutoSize", "PictureFilter", "PictureGraphicClassName",
         "PictureTransparency", "ShowExPopupItems", "ShowPicturePopup"},
        [](TcxBlobEditProperties& p) {
            // The picture kind is combined with the text paint style so that both enumerations
            // move off their defaults.
            p.SetBlobEditKind(bekPict);
            p.SetBlobPaintStyle(TcxBlobPaintStyle::bpsText);
            p.SetAlwaysSaveData(false);
            p.SetMemoAutoReplace(true);
            p.SetMemoMaxLength(40);
            p.SetMemoScrollBars(ssBoth);
            p.SetMemoWantReturns(false);
            p.SetMemoWantTabs(false);
            p.SetMemoWordWrap(false);
            p.SetPictureAutoSize(false);
            p.SetPictureFilter(QStringLiteral("Photos (*.jpg)"));
            // The graphic class is stored as a name in text, not as a type.
            p.SetPictureGraphicClassName(QStringLiteral("TJPEGImage"));
            p.SetPictureTransparency(TcxImageTransparency::gtOpaque);
            p.SetShowExPopupItems(false);
            p.SetShowPicturePopup(false);
        },
        [](const TcxBlobEditProperties& p) {
            EXPECT_EQ(p.BlobEditKind(), bekPict);
            EXPECT_EQ(p.BlobPaintStyle(), TcxBlobPaintStyle::bpsText);
            EXPECT_FALSE(p.AlwaysSaveData());
            EXPECT_TRUE(p.MemoAutoReplace());
            EXPECT_EQ(p.MemoMaxLength(), 40);
            EXPECT_EQ(p.MemoScrollBars(), ssBoth);
            EXPECT_FALSE(p.MemoWantReturns());
            EXPECT_FALSE(p.MemoWantTabs());
            EXPECT_FALSE(p.MemoWordWrap());
            EXPECT_FALSE(p.PictureAutoSize());
            EXPECT_EQ(p.PictureFilter(), QStringLiteral("Photos (*.jpg)"));
            EXPECT_EQ(p.PictureGraphicClassName(), QStringLiteral("TJPEGImage"));
            EXPECT_EQ(p.PictureTransparency(), TcxImageTransparency::gtOpaque);
            EXPECT_FALSE(p.ShowExPopupItems());
            EXPECT_FALSE(p.ShowPicturePopup());
        });
    // The image popup menu layout is a nested object, so its values are reached through
    // PopupMenuLayout.
    ExpectSettingsStoredAndAssigned<TcxImageProperties>(
        "image",
        {"Caption", "Center", "CustomFilter", "GraphicClassName", "GraphicTransparency", "Proportional", "ShowFocusRect",
         "Stretch"},
        [](TcxImageProperties& p) {
            p.SetCaption(QStringLiteral("No photo"));
            p.SetCenter(false);
            p.SetCustomFilter(QStringLiteral("Photos (*.jpg)"));
            p.SetGraphicClassName(QStringLiteral("TJPEGImage"));
            p.SetGraphicTransparency(TcxImageTransparency::gtTransparent);
            // MenuItems is a bit mask with one bit per menu entry at its enumerator's position;
            // here only the copy and custom bits are set.
            p.PopupMenuLayout().SetMenuItems((1u << pmiCopy) | (1u << pmiCustom));
            p.PopupMenuLayout().SetCustomMenuItemCaption(QStringLiteral("Rotate"));
            p.SetProportional(false);
            p.SetShowFocusRect(false);
            p.SetStretch(true);
        },
        [](const TcxImageProperties& p) {
            EXPECT_EQ(p.Caption(), QStringLiteral("No photo"));
            EXPECT_FALSE(p.Center());
            EXPECT_EQ(p.CustomFilter(), QStringLiteral("Photos (*.jpg)"));
            EXPECT_EQ(p.GraphicClassName(), QStringLiteral("TJPEGImage"));
            EXPECT_EQ(p.GraphicTransparency(), TcxImageTransparency::gtTransparent);
            // The mask must come back with exactly the same two bits set.
            EXPECT_EQ(p.PopupMenuLayout().MenuItems(), (1u << pmiCopy) | (1u << pmiCustom));
            EXPECT_EQ(p.PopupMenuLayout().CustomMenuItemCaption(), QStringLiteral("Rotate"));
            EXPECT_FALSE(p.Proportional());
            EXPECT_FALSE(p.ShowFocusRect());
            EXPECT_TRUE(p.Stretch());
        });
    // The three items cover a plain entry, a description with a non-ASCII character and a text
    // value, and an empty description with a Null value and negative or zero numbers.
    std::vector<TcxImageComboBoxItem> items(3);
    items[0] = {QStringLiteral("Diesel"), 2, 11, Variant(7)};
    items[1] = {QStringLiteral("Super \u00e9"), -1, 0, Variant(QStringLiteral("S"))};
    items[2] = {QString(), 0, -3, Variant::Null()};
    ExpectSettingsStoredAndAssigned<TcxImageComboBoxProperties>(
        "image combo box", {"Items", "DefaultDescription", "DefaultImageIndex", "ImageAlign", "MultiLineText", "ShowDescriptions"},
        [&items](TcxImageComboBoxProperties& p) {
            // The item list is handed over as a whole vector, not built up entry by entry.
            p.SetItems(items);
            p.SetImageAlign(iaRight);
            p.SetMultiLineText(true);
            p.SetDefaultDescription(QStringLiteral("(none)"));
            p.SetDefaultImageIndex(4);
            p.SetShowDescriptions(false);
        },
        [&items](const TcxImageComboBoxProperties& p) {
            // ASSERT ends the check when the count differs, so the loop below never indexes past
            // the end of either list.
            ASSERT_EQ(p.Items().size(), items.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(p.Items()[i].Description, items[i].Description) << i;
                EXPECT_EQ(p.Items()[i].ImageIndex, items[i].ImageIndex) << i;
                EXPECT_EQ(p.Items()[i].Tag, items[i].Tag) << i;
                // A Null value is accepted when both sides are Null, alongside the same-type
                // equality used for the other values.
                EXPECT_TRUE(VarSameTypeAndEqual(p.Items()[i].Value, items[i].Value) ||
                            (p.Items()[i].Value.IsNull() && items[i].Value.IsNull()))
                    << i;
            }
            EXPECT_EQ(p.ImageAlign(), iaRight);
            EXPECT_TRUE(p.MultiLineText());
            EXPECT_EQ(p.DefaultDescription(), QStringLiteral("(none)"));
            EXPECT_EQ(p.DefaultImageIndex(), 4);
            EXPECT_FALSE(p.ShowDescriptions());
        });
}

// A check box's caption in an older stream is read; a caption is never written.
TEST(EditorsStoredSettingsTest, ACheckBoxCaptionOfAnOlderStreamIsReadButNeverWritten)
{
    // Kept for the whole test, while the check box properties are created, written and read.
    edittest::EditUnits units;
    picturetest::PropertiesHolder<TcxCheckBoxProperties> written, read;
    // The caption and DisplayChecked get the same text, so the DisplayChecked entry in the stream
    // carries that text and can be renamed below.
    written.properties.SetCaption(QStringLiteral("Pump on"));
    written.properties.SetDisplayChecked(QStringLiteral("Pump on"));
    TMemoryStream stream;
    TWriter(stream).WriteComponent(written);
    QByteArray bytes = stream.Data();
    // The caption was set, but it must not appear among the written properties.
    EXPECT_FALSE(StoresSetting(bytes, "Caption"));
    // The older stream: the same text stored under the caption's name.
    const QByteArray display("Properties.DisplayChecked"), caption("Properties.Caption");
    // The search includes the length byte, so only the exact stored name
    // "Properties.DisplayChecked" (25 bytes) is found.
    const qsizetype at = bytes.indexOf(char(display.size()) + display);
    ASSERT_GE(at, 0);
    // Replaces the length byte and the 25 name bytes with the 18-byte caption name and its own
    // length byte; the value bytes that follow stay where they were relative to the name.
    bytes.replace(at, display.size() + 1, char(caption.size()) + caption);
    TMemoryStream older;
    // The patched bytes go into a new stream, which is then rewound so the reader starts at the
    // beginning.
    older.WriteBuffer(bytes.constData(), bytes.size());
    older.SetPosition(0);
    TReader(older).ReadComponent(read);
    // The older name is still accepted when reading and lands in Caption.
    EXPECT_EQ(read.properties.Caption(), QStringLiteral("Pump on"));
    // DisplayChecked was renamed away in the stream, so it keeps its own default instead of the
    // text.
    EXPECT_NE(read.properties.DisplayChecked(), QStringLiteral("Pump on"));
}

// Each of a check box's display texts is stored when it alone was changed, and only then; the
// others stay out of the stream and read their defaults back.
TEST(EditorsStoredSettingsTest, ACheckBoxDisplayTextChangedAloneIsStoredAloneAndReadBack)
{
    // Kept for the whole test, while each pair of holders is written and read.
    edittest::EditUnits units;
    using P = TcxCheckBoxProperties;
    // Each entry pairs a display text's stored name with its setter and getter as member pointers,
    // so one loop covers all three.
    const struct {
        const char* name;
        void (P::*set)(const QString&);
        QString (P::*get)() const;
    } texts[] = {
        {"DisplayChecked", &P::SetDisplayChecked, &P::DisplayChecked},
        {"DisplayGrayed", &P::SetDisplayGrayed, &P::DisplayGrayed},
        {"DisplayUnchecked", &P::SetDisplayUnchecked, &P::DisplayUnchecked},
    };
    for (const auto& changed : texts) {
        SCOPED_TRACE(changed.name);
        picturetest::PropertiesHolder<P> written, read;
        (written.properties.*changed.set)(QStringLiteral("Pump idle"));
        TMemoryStream stream;
        TWriter(stream).WriteComponent(written);
        // Comparing addresses picks out the one entry that was changed: only that name may be in
        // the stream, and the other two must be absent.
        for (const auto& t : texts) EXPECT_EQ(StoresSetting(stream.Data(), t.name), &t == &changed) << t.name;
        stream.SetPosition(0);
        TReader(stream).ReadComponent(read);
        // Every getter must agree with the written object: the changed text reads back as "Pump
        // idle", the others as their defaults.
        for (const auto& t : texts) EXPECT_EQ((read.properties.*t.get)(), (written.properties.*t.get)()) << t.name;
    }
}

TEST(EditorsStoredSettingsTest, OwnAssignedFlagsAreCopiedWithTheAssignedValuesAndCleared)
{
    // Each setting is returned as a double so that one callback signature fits an integer, an
    // enumeration and a bit set alike.
    ExpectAssignedFlagCopiedAndCleared<TcxCalcEditProperties, TcxCalcEditPropertiesValues>(
        "calc edit precision", [](TcxCalcEditProperties& p) { p.SetPrecision(8); },
        [](const TcxCalcEditPropertiesValues& v) { return v.Precision(); },
        [](const TcxCalcEditProperties& p) { return double(p.Precision()); });
    ExpectAssignedFlagCopiedAndCleared<TcxCurrencyEditProperties, TcxCurrencyEditPropertiesValues>(
        "currency decimal places", [](TcxCurrencyEditProperties& p) { p.SetDecimalPlaces(5); },
        [](const TcxCurrencyEditPropertiesValues& v) { return v.DecimalPlaces(); },
        [](const TcxCurrencyEditProperties& p) { return double(p.DecimalPlaces()); });
    // The button set is converted to a number only so it can be compared with a fresh object's
    // set.
    ExpectAssignedFlagCopiedAndCleared<TcxDateEditProperties, TcxDateEditPropertiesValues>(
        "date buttons", [](TcxDateEditProperties& p) { p.SetDateButtons(DateButtonBit(btnOk)); },
        [](const TcxDateEditPropertiesValues& v) { return v.DateButtons(); },
        [](const TcxDateEditProperties& p) { return double(p.DateButtons()); });
    ExpectAssignedFlagCopiedAndCleared<TcxDateEditProperties, TcxDateEditPropertiesValues>(
        "date input kind", [](TcxDateEditProperties& p) { p.SetInputKind(ikStandard); },
        [](const TcxDateEditPropertiesValues& v) { return v.InputKind(); },
        [](const TcxDateEditProperties& p) { return double(p.InputKind()); });
    ExpectAssignedFlagCopiedAndCleared<TcxSpinEditProperties, TcxSpinEditPropertiesValues>(
        "spin value type", [](TcxSpinEditProperties& p) { p.SetValueType(TcxSpinEditValueType::vtFloat); },
        [](const TcxSpinEditPropertiesValues& v) { return v.ValueType(); }, nullptr);  // no provider: its own value
}

// A date editor's assigned flags, its own and the common ones, are copied as one change of the editor.
TEST(EditorsStoredSettingsTest, ADateEditorsAssignedFlagsAreCopiedAsOneChange)
{
    // Both start with no owner, so only the handler set below sees the target's change
    // notifications.
    TcxDateEditProperties source{nullptr}, target{nullptr};
    // Two of the date editor's own flags and one shared flag are raised on the source.
    source.SetDateButtons(DateButtonBit(btnOk));
    source.SetInputKind(ikStandard);
    source.SetReadOnly(true);
    int changes = 0;
    // The handler counts every owner-changed notification the target sends.
    target.SetOwnerChangedHandler([&](TObject*) { ++changes; });
    target.SetAssignedValues(source.AssignedValues());
    // The copy raises three flags but sends exactly one notification, not one per flag.
    EXPECT_EQ(changes, 1);
    const auto& flags = static_cast<const TcxDateEditPropertiesValues&>(target.AssignedValues());
    EXPECT_TRUE(flags.DateButtons());
    EXPECT_TRUE(flags.InputKind());
    // So are a calculator editor's.
    TcxCalcEditProperties calcSource{nullptr}, calcTarget{nullptr};
    calcSource.SetPrecision(8);
    calcSource.SetReadOnly(true);
    // The counter is reset because the same variable is used for the calculator pair.
    changes = 0;
    calcTarget.SetOwnerChangedHandler([&](TObject*) { ++changes; });
    // Precision and ReadOnly are copied together, and again only one notification may follow.
    calcTarget.SetAssignedValues(calcSource.AssignedValues());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(static_cast<const TcxCalcEditPropertiesValues&>(calcTarget.AssignedValues()).Precision());
}

// The flags every text editor shares come along with a currency, date or calculator editor's own,
// and are cleared with them.
TEST(EditorsStoredSettingsTest, TheSharedFlagsAreCopiedAndClearedWithTheEditorsOwn)
{
    // These calls pass nullptr as the setting, so only the flag is checked to be copied and then
    // cleared.
    ExpectAssignedFlagCopiedAndCleared<TcxCurrencyEditProperties, TcxCurrencyEditPropertiesValues>(
        "currency maximum", [](TcxCurrencyEditProperties& p) { p.SetMaxValue(50); },
        [](const TcxCurrencyEditPropertiesValues& v) { return v.MaxValue(); }, nullptr);
    // ReadOnly is a flag shared by text editors, here checked through the date editor's own values
    // type.
    ExpectAssignedFlagCopiedAndCleared<TcxDateEditProperties, TcxDateEditPropertiesValues>(
        "date read-only", [](TcxDateEditProperties& p) { p.SetReadOnly(true); },
        [](const TcxDateEditPropertiesValues& v) { return v.ReadOnly(); }, nullptr);
    ExpectAssignedFlagCopiedAndCleared<TcxCalcEditProperties, TcxCalcEditPropertiesValues>(
        "calc read-only", [](TcxCalcEditProperties& p) { p.SetReadOnly(true); },
        [](const TcxCalcEditPropertiesValues& v) { return v.ReadOnly(); }, nullptr);
}

// A setting of a shared repository item changed to a new value reaches the hosts once.
TEST(EditorsStoredSettingsTest, ANewSettingOfASharedItemReachesItsHostsOnce)
{
    // Kept for the whole test, while the repository items are created and changed.
    edittest::EditUnits units;
    // A generic lambda, so one body serves every ItemOf type: it attaches a counting host, applies
    // the change to the item's shared properties and expects exactly one change.
    const auto expectOneChange = [](auto& item, const char* name, const auto& change) {
        texteditorstest::CountingItemHost host;
        item.AddListener(&host);
        // The change is made on the shared properties of the item, not on any editor.
        change(item.Shared());
        EXPECT_EQ(host.changes, 1) << name;
        // Detaches the host before it goes out of scope at the end of the lambda.
        item.RemoveListener(&host);
    };
    texteditorstest::ItemOf<TcxMRUEditProperties> mru;
    // Adding 3 to the current value makes sure the new value always differs from the old one.
    expectOneChange(mru, "MRU MaxItemCount", [](TcxMRUEditProperties& p) { p.SetMaxItemCount(p.MaxItemCount() + 3); });
    texteditorstest::ItemOf<TcxSpinEditProperties> spin;
    expectOneChange(spin, "spin ValueType", [](TcxSpinEditProperties& p) { p.SetValueType(TcxSpinEditValueType::vtFloat); });
    texteditorstest::ItemOf<TcxCalcEditProperties> calc;
    expectOneChange(calc, "calc Precision", [](TcxCalcEditProperties& p) { p.SetPrecision(7); });
    texteditorstest::ItemOf<TcxCurrencyEditProperties> currency;
    expectOneChange(currency, "currency DecimalPlaces", [](TcxCurrencyEditProperties& p) { p.SetDecimalPlaces(5); });
    texteditorstest::ItemOf<TcxDateEditProperties> date;
    // Setting both ends of the range in one call must still reach the host as a single change.
    expectOneChange(date, "date range, both ends at once", [](TcxDateEditProperties& p) {
        p.SetDateRange(platform::EncodeDate(2024, 1, 1), platform::EncodeDate(2024, 12, 31));
    });
}

namespace {

// One editor class of the table below: a setting the program gives through the editor's own
// properties, and what the user then sees of the editor.
struct OwnSettingCase {
    // The label used in SCOPED_TRACE messages.
    const char* editor;
    // Creates the editor on the given form and returns it through the common base class.
    std::function<TcxCustomEdit*(TForm&)> create;
    // Builds a new repository item of the editor's properties class.
    std::function<std::unique_ptr<TcxEditRepositoryItem>()> makeItem;
    // Applies the program's setting through the editor's own properties.
    std::function<void(TcxCustomEdit&)> setOwn;
    // Reads what the user sees as a string, so gtest can print and compare it.
    std::function<std::string(TcxCustomEdit&)> shown;
};

// Adapts typed lambdas to the type-erased case: the editor is created as TEdit and cast back to
// TEdit before each callback runs.
template <class TEdit, class TProperties>
OwnSettingCase OwnSetting(const char* editor, const std::function<void(TEdit&)>& setOwn,
                          const std::function<QString(TEdit&)>& shown)
{
    // setOwn and shown are captured by value, so the case stays valid after the arguments that
    // built it are gone.
    return {editor,
            [](TForm& form) -> TcxCustomEdit* { return CreateHeld<TEdit>(&form); },
            [] { return std::make_unique<texteditorstest::ItemOf<TProperties>>(); },
            [setOwn](TcxCustomEdit& e) { setOwn(static_cast<TEdit&>(e)); },
            [shown](TcxCustomEdit& e) { return shown(static_cast<TEdit&>(e)).toStdString(); }};
}

// Runs `action` while `widget` has the focus, then gives the focus to `next`, which posts what
// was typed.
void WhileFocused(QWidget* widget, QWidget* next, const std::function<void()>& action)
{
    // Processing events after setFocus lets the focus change be handled before the action runs.
    widget->setFocus();
    QApplication::processEvents();
    action();
    // Moving the focus to another widget lets the editor handle leaving focus before the caller
    // reads its result.
    next->setFocus();
    QApplication::processEvents();
}

// Types a text over everything an editor shows.
void TypeOver(QWidget* typedInto, const QString& keys, QWidget* next)
{
    WhileFocused(typedInto, next, [&] {
        // Ctrl+A selects everything first, so the keys typed next replace the editor's text
        // instead of adding to it.
        QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typedInto, keys);
    });
}

}  // namespace

// What the program sets through an editor's own properties while a shared repository item is
// attached stays the editor's own: neither the item nor another editor sharing it takes it, the
// editor works by the item meanwhile, and once the item is let go it works by its own setting.
TEST(EditorsStoredSettingsTest, AnEditorsOwnSettingsLeaveTheSharedRepositoryItemAlone)
{
    // Kept for the whole test, which creates every editor in the table.
    edittest::EditUnits units;
    TForm form;
    form.SetBounds(0, 0, 400, 300);
    // A plain line edit that takes the focus after typing, so the edited editor sees focus leave.
    auto* next = new QLineEdit(&form);
    next->setGeometry(10, 250, 150, 21);
    form.Show();
    form.activateWindow();
    // Focus changes and key clicks need an active window; the test stops here if the window never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // 19:09:30 on 5 March 2024; the seconds and the time part give the time and date settings
    // something visible to change.
    const TDateTime evening = EncodeDate(2024, 3, 5) + EncodeTime(19, 9, 30, 0);
    const OwnSettingCase cases[] = {
        OwnSetting<TcxTimeEdit, TcxTimeEditProperties>(
            "time edit", [](TcxTimeEdit& e) { e.Properties().SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin); },
            [evening](TcxTimeEdit& e) {
                // With the hour-and-minute format the seconds of the evening time disappear from
                // the text, which makes it differ from the default.
                e.SetTime(evening);
                return e.Text();
            }),
        OwnSetting<TcxDateEdit, TcxDateEditProperties>(
            "date edit", [](TcxDateEdit& e) { e.Properties().SetShowTime(false); },
            [evening](TcxDateEdit& e) {
                // Turning ShowTime off leaves only the date in the text.
                e.SetDate(evening);
                return e.Text();
            }),
        OwnSetting<TcxSpinEdit, TcxSpinEditProperties>(
            "spin edit", [](TcxSpinEdit& e) { e.Properties().SetIncrement(5); },
            [next](TcxSpinEdit& e) {
                // Starting at 10, one Up key press steps by the increment, so the value afterwards
                // depends on the Increment setting.
                e.SetValue(Variant(10));
                QWidget* line = e.InnerLineEdit()->LineEdit();
                WhileFocused(line, next, [line] { QTest::keyClick(line, Qt::Key_Up); });
                return e.Value().ToString();
            }),
        OwnSetting<TcxCurrencyEdit, TcxCurrencyEditProperties>(
            "currency edit", [](TcxCurrencyEdit& e) { e.Properties().SetDecimalPlaces(4); },
            [next](TcxCurrencyEdit& e) {
                // The value has more digits than either decimal-place setting shows; the text is
                // read while the line edit has the focus.
                e.SetValue(2.123456);
                QLineEdit* line = e.InnerLineEdit()->LineEdit();
                QString focusedText;
                WhileFocused(line, next, [&] { focusedText = line->text(); });
                return focusedText;
            }),
        OwnSetting<TcxCalcEdit, TcxCalcEditProperties>(
            "calc edit", [](TcxCalcEdit& e) { e.Properties().SetPrecision(3); },
            [](TcxCalcEdit& e) {
                // Pi with many digits, so the text depends on the precision.
                e.SetValue(3.14159265);
                return e.Text();
            }),
        OwnSetting<TcxMemo, TcxMemoProperties>(
            "memo", [](TcxMemo& e) { e.Properties().SetMaxLength(4); },
            [next](TcxMemo& e) {
                // Six characters are typed over the memo, so a maximum length of 4 cuts what is
                // kept.
                TypeOver(e.InnerMemo()->PlainTextEdit(), QStringLiteral("Pump 4"), next);
                return e.Text();
            }),
        OwnSetting<TcxBlobEdit, TcxBlobEditProperties>(
            "blob edit", [](TcxBlobEdit& e) { e.Properties().SetBlobPaintStyle(TcxBlobPaintStyle::bpsText); },
            [](TcxBlobEdit& e) {
                // The value holds two lines; BlobText is read from the view info after Repaint,
                // and with the text paint style it shows that text.
                e.SetEditValue(Variant(QStringLiteral("Pump 4\r\nout of order")));
                e.Repaint();
                return static_cast<const TcxBlobEditViewInfo&>(e.EditViewInfo()).BlobText;
            }),
        OwnSetting<TcxMRUEdit, TcxMRUEditProperties>(
            "MRU edit", [](TcxMRUEdit& e) { e.Properties().SetShowEllipsis(false); },
            [](TcxMRUEdit& e) { return QString::number(e.EditViewInfo().ButtonCount()); }),
        OwnSetting<TcxHyperLinkEdit, TcxHyperLinkEditProperties>(
            "hyperlink edit", [](TcxHyperLinkEdit& e) { e.Properties().SetPrefix(QStringLiteral("ftp://")); },
            [next](TcxHyperLinkEdit& e) {
                // The address is typed without a prefix; the text left after focus leaves depends
                // on the prefix setting.
                TypeOver(e.InnerLineEdit()->LineEdit(), QStringLiteral("example.org"), next);
                return e.Text();
            }),
        OwnSetting<TcxImageComboBox, TcxImageComboBoxProperties>(
            "image combo box", [](TcxImageComboBox& e) { e.Properties().AddItem(QStringLiteral("Diesel"), Variant(7)); },
            [](TcxImageComboBox& e) {
                // Value 7 matches the item added by setOwn, so the text differs only when that
                // item exists.
                e.SetEditValue(Variant(7));
                return e.Text();
            }),
        OwnSetting<TcxRadioGroup, TcxRadioGroupProperties>(
            "radio group",
            [](TcxRadioGroup& e) {
                // Two items with their values; the shown result joins the captions of all buttons.
                e.Properties().Items().Add(QStringLiteral("Diesel"), Variant(1));
                e.Properties().Items().Add(QStringLiteral("Petrol"), Variant(2));
            },
            [](TcxRadioGroup& e) {
                QStringList captions;
                for (int i = 0; i < e.ButtonCount(); ++i) captions << e.Buttons(i)->Caption();
                return captions.join(u'|');
            }),
        OwnSetting<TcxCheckBox, TcxCheckBoxProperties>(
            "check box", [](TcxCheckBox& e) { e.Properties().SetValueChecked(Variant(QStringLiteral("Y"))); },
            [](TcxCheckBox& e) {
                // Unchecked first, then checked, so the edit value is whatever the checked state
                // maps to.
                e.SetState(cbsUnchecked);
                e.SetState(cbsChecked);
                return e.EditValue().ToString();
            }),
        // The image editor has no accessor of its own: the program reaches its settings as any
        // editor's.
        OwnSetting<TcxImage, TcxImageProperties>(
            "image",
            [](TcxImage& e) {
                // A mask with only the load entry's bit set.
                static_cast<TcxImageProperties&>(e.Properties()).PopupMenuLayout().SetMenuItems(1u << pmiLoad);
            },
            [](TcxImage& e) {
                QStringList items;
                // Only visible actions that are not separators are collected, so the result
                // follows the menu item mask.
                for (const QAction* a : e.ContextMenu()->actions())
                    if (a->isVisible() && !a->isSeparator()) items << a->text();
                return items.join(u'|');
            }),
    };
    // Each case: the default result, the result with the own setting alone, and then the same
    // setting made while a shared item is attached.
    for (const OwnSettingCase& c : cases) {
        SCOPED_TRACE(c.editor);
        // Creates an editor at the given top; the unique_ptr owns it and destroys it at the end of
        // its scope.
        const auto place = [&](int top) {
            TcxCustomEdit* edit = c.create(form);
            edit->SetBounds(10, top, 200, 60);
            return std::unique_ptr<TcxCustomEdit>(edit);
        };
        // This editor is a temporary and is destroyed at the end of the statement, so the next one
        // can use the same place.
        const std::string byDefault = c.shown(*place(10));
        const auto alone = place(10);
        c.setOwn(*alone);
        const std::string byOwn = c.shown(*alone);
        // If the setting changed nothing visible, the checks below could not tell the item and the
        // own setting apart, so the case stops here.
        ASSERT_NE(byOwn, byDefault) << "the setting shows";

        const auto edit = place(80);
        const auto sharer = place(150);
        const std::unique_ptr<TcxEditRepositoryItem> item = c.makeItem();
        edit->SetRepositoryItem(item.get());
        sharer->SetRepositoryItem(item.get());
        // A snapshot of the item's stored form before the setting, to compare against afterwards.
        const QByteArray itemStored = testsupport::StoredForm(*item);
        c.setOwn(*edit);
        // The item's stored bytes must be unchanged by the editor's own setting.
        EXPECT_TRUE(testsupport::StoredForm(*item) == itemStored) << "the item took the setting";
        EXPECT_EQ(c.shown(*sharer), byDefault) << "the editor sharing the item";
        // While the item is attached, the editor still shows the default result.
        EXPECT_EQ(c.shown(*edit), byDefault) << "the editor while the item is attached";
        // Letting the item go makes the editor's own earlier setting take effect.
        edit->SetRepositoryItem(nullptr);
        EXPECT_EQ(c.shown(*edit), byOwn) << "the editor once the item is let go";
        // item is declared after both editors and is therefore destroyed first; both editors have
        // let it go by now.
        sharer->SetRepositoryItem(nullptr);
    }
}

// A radio item whose value is an empty text keeps that value through a stream: it is no Null,
// which would make the caption the item's value.
TEST(EditorsStoredSettingsTest, ARadioItemsEmptyTextValueIsStoredAsItIs)
{
    // Kept for the whole test, while the radio group properties are created, written and read.
    edittest::EditUnits units;
    picturetest::PropertiesHolder<TcxRadioGroupProperties> written, read;
    // An empty text value next to a Null value, so the stream has to tell the two apart.
    written.properties.Items().Add(QStringLiteral("None"), Variant(QString()));
    written.properties.Items().Add(QStringLiteral("Diesel"), Variant::Null());
    // Confirms the value is not Null before it is stored, so the check after reading is
    // meaningful.
    ASSERT_FALSE(written.properties.Items().Item(0)->Value().IsNull());
    TMemoryStream stream;
    TWriter(stream).WriteComponent(written);
    stream.SetPosition(0);
    TReader(stream).ReadComponent(read);
    ASSERT_EQ(read.properties.Items().Count(), 2);
    const Variant value = read.properties.Items().Item(0)->Value();
    EXPECT_FALSE(value.IsNull());
    // Both type and content must match: an empty text, not some other empty value.
    EXPECT_TRUE(VarSameTypeAndEqual(value, Variant(QString())));
    // The Null of the second item must stay Null after reading.
    EXPECT_TRUE(read.properties.Items().Item(1)->Value().IsNull());
    // Looking the value up by item index gives the empty text back, not the caption.
    EXPECT_EQ(read.properties.ValueOfItemIndex(0), Variant(QString()));
}

// A stored binary setting (a radio item's value, an image combo box's item list) followed by
// bytes that belong to none of it is a damaged form: reading it stops with a clear error instead
// of taking the setting and dropping the rest unseen.
TEST(EditorsStoredSettingsTest, AStoredBinarySettingWithDataAfterItIsRefused)
{
    // A generic lambda for any holder: it writes the holder, makes the named binary setting's
    // declared length one byte longer, adds a stray byte and expects the read to throw.
    const auto expectRefused = [](auto& written, auto& read, const char* setting) {
        TMemoryStream stream;
        TWriter(stream).WriteComponent(written);
        QByteArray bytes = stream.Data();
        QByteArray name;
        qsizetype at = -1;
        // Looks for the name with the "Properties." prefix first, then bare, and stops at the
        // first one found.
        for (const QByteArray& stored : {QByteArray("Properties.") + setting, QByteArray(setting)}) {
            // The name as stored: a one-byte length followed by the name itself.
            name = QByteArray(1, char(stored.size())) + stored;
            if ((at = bytes.indexOf(name)) >= 0) break;
        }
        ASSERT_GE(at, 0) << setting;
        // The binary value begins with a one-byte marker after the name, then a 4-byte length,
        // which starts here.
        const qsizetype lengthAt = at + name.size() + 1;  // after the binary marker
        std::int32_t length = 0;
        // memcpy reads the length in the machine's byte order, which is the order it is written
        // back in below.
        std::memcpy(&length, bytes.constData() + lengthAt, sizeof length);
        const std::int32_t longer = length + 1;
        // The length field is replaced in place, so the data after it does not move.
        bytes.replace(lengthAt, qsizetype(sizeof longer),
                      QByteArray(reinterpret_cast<const char*>(&longer), sizeof longer));
        // A zero byte goes in right after the original data, so the declared length (for example
        // 12 raised to 13) now covers one extra byte.
        bytes.insert(lengthAt + qsizetype(sizeof longer) + length, char(0));
        TMemoryStream damaged;
        damaged.WriteBuffer(bytes.constData(), bytes.size());
        damaged.SetPosition(0);
        // When no exception is thrown, the ADD_FAILURE line reports it; an exception of another
        // type leaves the test with an error.
        try {
            TReader(damaged).ReadComponent(read);
            ADD_FAILURE() << "a damaged " << setting << " was read";
        } catch (const EReadError& e) {
            // The message of the read error must show that it is about an invalid property value.
            EXPECT_NE(std::string(e.what()).find("Invalid property value"), std::string::npos) << e.what();
        }
    };
    picturetest::PropertiesHolder<TcxRadioGroupProperties> radio, radioRead;
    // An integer value is stored as the radio item's binary "Value" entry.
    radio.properties.Items().Add(QStringLiteral("Diesel"), Variant(10));
    expectRefused(radio, radioRead, "Value");
    picturetest::PropertiesHolder<TcxImageComboBoxProperties> imageCombo, imageComboRead;
    TcxImageComboBoxItem item;
    item.Description = QStringLiteral("Diesel");
    item.ImageIndex = 2;
    item.Value = Variant(10);
    // One item is enough for the "Items" entry to be a binary value.
    imageCombo.properties.SetItems({item});
    expectRefused(imageCombo, imageComboRead, "Items");
}

// Settings whose default an editor declares anew are not stored while they keep that default: an
// image combo box's fixed list and immediate drop-down, a blob edit's immediate popup and its popup's least size.
TEST(EditorsStoredSettingsTest, DefaultsAnEditorDeclaresAnewAreNotStored)
{
    // Writes the holder with everything left at its defaults and returns the bytes.
    const auto storedAtDefaults = [](auto& holder) {
        TMemoryStream stream;
        TWriter(stream).WriteComponent(holder);
        return stream.Data();
    };
    picturetest::PropertiesHolder<TcxImageComboBoxProperties> imageCombo;
    // Confirms the image combo box's own defaults first, so "not stored" means "not stored at that
    // default".
    EXPECT_EQ(imageCombo.properties.DropDownListStyle(), lsFixedList);
    EXPECT_TRUE(imageCombo.properties.ImmediateDropDown());
    const QByteArray imageComboStream = storedAtDefaults(imageCombo);
    for (const char* name : {"DropDownListStyle", "ImmediateDropDown"})
        EXPECT_FALSE(StoresSetting(imageComboStream, name)) << name;
    picturetest::PropertiesHolder<TcxBlobEditProperties> blob;
    const QByteArray blobStream = storedAtDefaults(blob);
    // These settings of a blob edit must be absent from a stream written at defaults.
    for (const char* name : {"ImmediatePopup", "PopupMinHeight", "PopupMinWidth", "PopupSysPanelStyle"})
        EXPECT_FALSE(StoresSetting(blobStream, name)) << name;
}

namespace {

// An editor given a value by the program in one locale, its form stored, and read back into a new
// editor in each locale: the value read is the value stored.
template <class TEdit>
void ExpectTheValueReadInEveryLocale(const char* editor, const std::function<void(TEdit&)>& give,
                                     const std::function<double(const TEdit&)>& value, double expected)
{
    // These three locales differ in decimal separator and in date order.
    const char* const locales[] = {"de_DE", "en_US", "en_GB"};
    // Builds format settings from the locale named by the string.
    const auto inLocale = [](const char* name) {
        return TFormatSettings::FromLocale(QLocale(QString::fromLatin1(name)));
    };
    TForm form;
    // Every writing locale is paired with every reading locale, nine combinations in all.
    for (const char* writing : locales) {
        TMemoryStream stream;
        {
            // Exists only for this block, so the writing locale covers creating the editor, giving
            // it the value and writing it.
            texteditorstest::LocaleFormats written(inLocale(writing));
            const std::unique_ptr<TEdit> edit(CreateHeld<TEdit>(&form));
            give(*edit);
            // ASSERT confirms the value was given correctly in this locale before anything is
            // stored.
            ASSERT_DOUBLE_EQ(value(*edit), expected) << editor << " in " << writing;
            TWriter(stream).WriteComponent(*edit);
        }
        // One stream is read once in each locale.
        for (const char* reading : locales) {
            SCOPED_TRACE(std::string(editor) + " stored in " + writing + ", read in " + reading);
            // The reading locale is set before the editor is created and read, and ends with this
            // iteration.
            texteditorstest::LocaleFormats read(inLocale(reading));
            const std::unique_ptr<TEdit> edit(CreateHeld<TEdit>(&form));
            // The same stream is read again in each iteration, so it is rewound every time.
            stream.SetPosition(0);
            TReader(stream).ReadComponent(*edit);
            // Reading in any locale must give the value that was given when writing.
            EXPECT_DOUBLE_EQ(value(*edit), expected);
        }
    }
}

}  // namespace

// A stored form keeps what an editor holds, not its text in the writer's locale: a date, a time,
// a fraction come back the same wherever the form is read (a German "05.03.2024" or "2,5" is no
// date and no fraction in the US, and a British 5 March reads there as 3 May).
TEST(EditorsStoredSettingsTest, AStoredValueReadsTheSameInEveryLocale)
{
    edittest::EditUnits units;
    ExpectTheValueReadInEveryLocale<TcxSpinEdit>(
        "spin edit",
        [](TcxSpinEdit& e) {
            // The float value type keeps the fraction of 1234.5.
            e.Properties().SetValueType(TcxSpinEditValueType::vtFloat);
            e.SetValue(Variant(1234.5));
        },
        [](const TcxSpinEdit& e) { return e.Value().ToDouble(); }, 1234.5);
    ExpectTheValueReadInEveryLocale<TcxCalcEdit>(
        "calc edit", [](TcxCalcEdit& e) { e.SetValue(1234.5); }, [](const TcxCalcEdit& e) { return e.Value(); },
        1234.5);
    // 5 March 2024 at 19:09; day and month differ, so swapping them would show.
    const TDateTime evening = EncodeDate(2024, 3, 5) + EncodeTime(19, 9, 0, 0);
    ExpectTheValueReadInEveryLocale<TcxDateEdit>(
        "date edit",
        [evening](TcxDateEdit& e) {
            // ckDateTime keeps the time part, so the date and the time both have to come back.
            e.Properties().SetKind(ckDateTime);
            e.SetDate(evening);
        },
        [](const TcxDateEdit& e) { return e.Date(); }, evening);
    ExpectTheValueReadInEveryLocale<TcxTimeEdit>(
        "time edit", [](TcxTimeEdit& e) { e.SetTime(EncodeTime(19, 9, 30, 0)); },
        [](const TcxTimeEdit& e) { return e.Time(); }, EncodeTime(19, 9, 30, 0));
}

// A form stored before the value was kept holds the editor's text: it is still read, in the
// locale that wrote it.
TEST(EditorsStoredSettingsTest, AnOlderFormsTextIsStillReadAsTheValue)
{
    // Writes as the older forms did; the class name stays the editor's.
    class OlderDateEdit : public TcxDateEdit {
    public:
        using TcxDateEdit::TcxDateEdit;

    protected:
        // Returning true makes the editor write its text the way older forms did.
        bool StoresText() const override { return true; }
    };
    edittest::EditUnits units;
    // German formats stay in effect for the whole test, for writing and for reading.
    texteditorstest::LocaleFormats german(TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)));
    TForm form;
    const TDateTime day = EncodeDate(2024, 3, 5);
    TMemoryStream stream;
    {
        const std::unique_ptr<OlderDateEdit> older(CreateHeld<OlderDateEdit>(&form));
        older->SetDate(day);
        const QByteArray written = testsupport::StoredForm(*older);
        // The older form holds the date as German text.
        ASSERT_TRUE(written.contains(QByteArray("05.03.2024"))) << written.toStdString();
        // An older form holds no stored value, so reading has to fall back to the text.
        ASSERT_FALSE(written.contains(QByteArray("EditValue")));
        // The bytes are copied into the stream that the plain date edit reads below.
        stream.WriteBuffer(written.constData(), written.size());
    }
    const std::unique_ptr<TcxDateEdit> read(CreateHeld<TcxDateEdit>(&form));
    stream.SetPosition(0);
    TReader(stream).ReadComponent(*read);
    // The German text is read back as the same day.
    EXPECT_DOUBLE_EQ(read->Date(), day);
}
