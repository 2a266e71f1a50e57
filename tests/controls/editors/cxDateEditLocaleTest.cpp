#include "TextEditorsTestSupport.h"

#include "controls/data/cxFormats.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/editors/cxDateEdit.h"
#include "controls/editors/cxTimeEdit.h"

#include "platform/DateUtils.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <QImage>
#include <QLocale>

#include <string>
#include <tuple>

using namespace cx;
using namespace platform;

namespace {

const TDateTime kLocaleTestToday = EncodeDate(2024, 2, 14);

std::string InputKindName(TcxInputKind kind)
{
    switch (kind) {
    case ikStandard: return "Standard";
    case ikMask: return "Mask";
    case ikRegExpr: return "RegExpr";
    }
    return "Unknown";
}

// A date edit on a form, with a format controller made for the formats in force (set by the
// derived fixture's members, which exist before SetUp runs).
class DateEditOnFormBase : public texteditorstest::EditorOnFormTest<TcxDateEdit> {
protected:
    void SetUp() override
    {
        FreeFormatControllerInstance();
        controller = std::make_unique<TcxFormatController>();
        EditorOnFormTest::SetUp();
        edit->Properties().SetSaveTime(false);
    }
    void TearDown() override
    {
        EditorOnFormTest::TearDown();
        controller.reset();
    }
    void OpenPopup()
    {
        Focus(Inner());
        edit->ChangeDroppedDown(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->IsPopupOpen(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Calendar()->hasFocus(); }));
    }
    QString Shown() const { return Inner()->text(); }

    std::unique_ptr<TcxFormatController> controller;
};

// A date edit on a form under a real locale's formats (two-digit years in en_US and de_DE) and
// one input kind, on a fixed clock.
class DateEditLocaleTest : public DateEditOnFormBase,
                           public ::testing::WithParamInterface<std::tuple<const char*, TcxInputKind>> {
protected:
    void SetUp() override
    {
        DateEditOnFormBase::SetUp();
        edit->Properties().SetInputKind(std::get<1>(GetParam()));
    }
    // The day, month and year fields in the locale's order and separator, day and month padded.
    static QString Typed(int day, int month, const QString& year)
    {
        const TFormatSettings& fs = FormatSettings();
        QString out;
        QString seen;
        for (QChar c : fs.ShortDateFormat.toLower()) {
            if ((c != u'd' && c != u'm' && c != u'y') || seen.contains(c)) continue;
            seen += c;
            if (!out.isEmpty()) out += QChar(fs.DateSeparator);
            out += c == u'd' ? QString::number(day).rightJustified(2, u'0')
                   : c == u'm' ? QString::number(month).rightJustified(2, u'0')
                               : year;
        }
        return out;
    }
    void Type(const QString& text)
    {
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Inner(), Qt::Key_Delete);
        QTest::keyClicks(Inner(), text);
    }

    ScopedNowSource clock{[] { return kLocaleTestToday + EncodeTime(9, 30, 0, 0); }};
    ScopedFormatSettings settings{TFormatSettings::FromLocale(QLocale(QString::fromLatin1(std::get<0>(GetParam()))))};
};

// A day picked in the calendar keeps its century, and the text shows all four digits of the year.
TEST_P(DateEditLocaleTest, APickedDateKeepsItsCentury)
{
    edit->SetDate(EncodeDate(1945, 3, 5));
    OpenPopup();
    QTest::keyClick(edit->Calendar(), Qt::Key_Right);
    QTest::keyClick(edit->Calendar(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(1945, 3, 6));
    EXPECT_TRUE(Shown().contains(QStringLiteral("1945"))) << Shown().toStdString();
    // Shown and read back once more, in the editor and outside it.
    Focus(Inner());
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(1945, 3, 6));
}

// A four-digit year is typed in full and stored as typed.
TEST_P(DateEditLocaleTest, ATypedFourDigitYearIsStored)
{
    const QString text = Typed(5, 3, QStringLiteral("2024"));
    Type(text);
    EXPECT_EQ(Shown(), text);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5)) << text.toStdString();
    EXPECT_TRUE(Shown().contains(QStringLiteral("2024"))) << Shown().toStdString();
}

// A year an editor cannot hold is refused with the date error, typed or set by the program; the
// value stays.
TEST_P(DateEditLocaleTest, DatesBeyondTheYears100To9999AreRefused)
{
    const TDateTime kept = EncodeDate(2024, 6, 1);
    edit->SetDate(kept);
    std::vector<QString> typed = {Typed(31, 12, QStringLiteral("0099")), Typed(1, 1, QStringLiteral("0001"))};
    if (std::get<1>(GetParam()) == ikStandard) typed.push_back(Typed(1, 2, QStringLiteral("024")));
    for (const QString& text : typed) {
        Type(text);
        EXPECT_THROW(edit->ValidateEditContent(false), EcxEditValidationError) << text.toStdString();
        EXPECT_DOUBLE_EQ(edit->Date(), kept) << text.toStdString();
    }
    Focus(next);
    edit->SetDate(kept);
    const QString shown = Shown();
    for (const TDateTime date : {EncodeDate(9999, 12, 31) + 1, EncodeDate(99, 12, 31), EncodeDate(1, 1, 1)}) {
        try {
            edit->SetDate(date);
            ADD_FAILURE() << "not refused: " << date;
        } catch (const EcxEditError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), LoadLocalizedString(cxSDateError));
        }
        EXPECT_DOUBLE_EQ(edit->Date(), kept);
        EXPECT_EQ(Shown(), shown);
    }
    // The last day there is is held.
    edit->SetDate(EncodeDate(9999, 12, 31));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(9999, 12, 31));
    EXPECT_TRUE(Shown().contains(QStringLiteral("9999"))) << Shown().toStdString();
}

// What an OnValidate handler leaves is read as typed text is: a date in the locale's order is
// stored, and so is a day word where no fixed mask stands in its way.
TEST_P(DateEditLocaleTest, ATextLeftByTheValidateHandlerIsStoredAsATypedDate)
{
    QString rewrite;
    edit->Properties().OnValidate = [&rewrite](TObject*, Variant& value, QString&, bool&) { value = Variant(rewrite); };
    const bool words = std::get<1>(GetParam()) != ikMask;
    const struct {
        QString rewrite;
        TDateTime stored;
        bool word;
    } cases[] = {
        {QStringLiteral("tomorrow"), kLocaleTestToday + 1, true},
        {QStringLiteral("today-20"), kLocaleTestToday - 20, true},
        {Typed(1, 4, QStringLiteral("2024")), EncodeDate(2024, 4, 1), false},
    };
    for (const auto& c : cases) {
        if (c.word && !words) continue;
        SCOPED_TRACE(c.rewrite.toStdString());
        Focus(next);
        edit->SetDate(EncodeDate(2024, 6, 1));
        rewrite = c.rewrite;
        Type(Typed(5, 3, QStringLiteral("2024")));
        Focus(next);
        ASSERT_FALSE(edit->EditValue().IsNull());
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), c.stored);
        EXPECT_DOUBLE_EQ(edit->Date(), c.stored);
    }
}

std::string DateEditLocaleCaseName(const ::testing::TestParamInfo<std::tuple<const char*, TcxInputKind>>& info)
{
    return std::string(std::get<0>(info.param)) + "_" + InputKindName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(LocalesAndInputKinds, DateEditLocaleTest,
                         ::testing::Combine(::testing::Values("en_US", "de_DE", "en_GB"),
                                            ::testing::Values(ikStandard, ikMask, ikRegExpr)),
                         DateEditLocaleCaseName);

// A date-and-time editor under a real locale's formats, with the time edit's masks made for them
// (and for the formats in force again afterwards).
class DateEditClockLocaleTest : public DateEditOnFormBase, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        RebuildTimeEditMasks();
        DateEditOnFormBase::SetUp();
        edit->Properties().SetKind(ckDateTime);
    }
    struct MasksBack {
        ~MasksBack() { RebuildTimeEditMasks(); }
    } masksBack;  // destroyed after the locale is back
    ScopedFormatSettings settings{TFormatSettings::FromLocale(QLocale(QString::fromLatin1(GetParam())))};
};

// Dropped down, the time edit under the clock has room for the widest time it shows in the locale
// (with the AM/PM designator where the locale has one) and a digit to spare.
TEST_P(DateEditClockLocaleTest, TheTimeEditHasRoomForItsWidestTimeAndADigit)
{
    edit->SetDate(kLocaleTestToday + EncodeTime(9, 30, 0, 0));
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    TcxTimeEdit& timeEdit = *calendar.TimeEdit();
    ASSERT_TRUE(timeEdit.isVisible());
    TcxScreenCanvas canvas;
    canvas.AssignFont(calendar.Font());
    QString widest;
    for (int hour = 0; hour < 24; ++hour)
        for (int minute : {0, 22, 48, 59}) {
            calendar.SetTime(EncodeTime(hour, minute, minute, 0));
            const QString shown = timeEdit.Text();
            if (canvas.WidthOfText(shown) > canvas.WidthOfText(widest)) widest = shown;
        }
    // Only the American form has the designator, the widest part of the text.
    const bool american = QLatin1String(GetParam()) == QLatin1String("en_US");
    ASSERT_EQ(calendar.Use24HourFormat(), !american) << widest.toStdString();
    const int needed = timeEdit.Properties().EditSizeFor(canvas, &timeEdit.EditStyle(), false, {}, Variant(widest)).cx;
    EXPECT_GE(timeEdit.Width(), needed + canvas.WidthOfText(QStringLiteral("0"))) << widest.toStdString();
    EXPECT_LE(timeEdit.BoundsRect().Right, calendar.ClientWidth());
}

INSTANTIATE_TEST_SUITE_P(Locales, DateEditClockLocaleTest, ::testing::Values("en_US", "en_GB", "de_DE"));

// The calendar of a date edit with a range, under British dates.
class DateEditRangeCalendarTest : public DateEditOnFormBase {
protected:
    void CloseWith(Qt::Key key)
    {
        QTest::keyClick(edit->Calendar(), key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    }
    // The cell of a day of the shown month.
    TRect CellOf(TDateTime date) const
    {
        TcxPopupCalendar& calendar = *edit->Calendar();
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 7; ++c) {
                const TRect cell = calendar.DayCellRect(c, r);
                if (calendar.DateAtPoint({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}) == date) return cell;
            }
        return {};
    }
    static QPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
    // How many pixels of a cell have the colour.
    static int PixelsOf(const QImage& image, const TRect& cell, TColor color)
    {
        const QRgb rgb = QColor(int(GetRValue(ColorToRGB(color))), int(GetGValue(ColorToRGB(color))),
                                int(GetBValue(ColorToRGB(color))))
                             .rgb();
        int n = 0;
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
        return n;
    }
    ScopedNowSource clock{[] { return kLocaleTestToday; }};
    ScopedFormatSettings settings{TFormatSettings::Dot()};
};

// Days after MaxDate are drawn disabled; the keys stop at the bound and a click on such a day
// chooses nothing, so the text and the value stay one date.
TEST_F(DateEditRangeCalendarTest, DaysOutsideTheRangeCannotBeChosen)
{
    edit->Properties().SetMaxDate(EncodeDate(2024, 2, 20));
    edit->SetDate(EncodeDate(2024, 2, 19));
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    const QImage image = calendar.grab().toImage();
    const TRect inRange = CellOf(EncodeDate(2024, 2, 12));
    const TRect outside = CellOf(EncodeDate(2024, 2, 24));
    ASSERT_FALSE(outside.IsEmpty());
    EXPECT_GT(PixelsOf(image, inRange, clWindowText), 0);
    EXPECT_EQ(PixelsOf(image, outside, clWindowText), 0);
    EXPECT_GT(PixelsOf(image, outside, clGrayText), 0);

    QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, Centre(outside));
    QApplication::processEvents();
    EXPECT_TRUE(edit->IsPopupOpen());
    EXPECT_DOUBLE_EQ(calendar.SelectedDate(), EncodeDate(2024, 2, 19));
    for (int i = 0; i < 5; ++i) QTest::keyClick(&calendar, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(calendar.SelectedDate(), EncodeDate(2024, 2, 20));
    QTest::keyClick(&calendar, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(calendar.SelectedDate(), EncodeDate(2024, 2, 20));
    CloseWith(Qt::Key_Return);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 2, 20));
    EXPECT_EQ(Shown(), QStringLiteral("20/02/2024"));

    // The minimum holds as well; an empty editor whose today lies outside opens on the bound.
    edit->Properties().SetDateRange(EncodeDate(2024, 3, 10), EncodeDate(2024, 4, 30));
    edit->SetDate(NullDate);
    OpenPopup();
    EXPECT_DOUBLE_EQ(edit->Calendar()->SelectedDate(), EncodeDate(2024, 3, 10));
    QTest::keyClick(edit->Calendar(), Qt::Key_Up);
    QTest::keyClick(edit->Calendar(), Qt::Key_Left);
    CloseWith(Qt::Key_Return);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 10));
    EXPECT_EQ(Shown(), QStringLiteral("10/03/2024"));
}

// A minimum alone bounds the calendar too: an empty editor whose today lies before it opens on it.
TEST_F(DateEditRangeCalendarTest, AMinimumAloneBoundsTheCalendar)
{
    edit->Properties().SetMinDate(EncodeDate(2024, 3, 10));
    ASSERT_FALSE(edit->Properties().IsValueBoundSet(1));
    edit->SetDate(NullDate);
    OpenPopup();
    EXPECT_DOUBLE_EQ(edit->Calendar()->SelectedDate(), EncodeDate(2024, 3, 10));
    QTest::keyClick(edit->Calendar(), Qt::Key_Left);
    CloseWith(Qt::Key_Return);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 10));
}

// Past the last supported month the keys and the arrows stay at December 9999.
TEST_F(DateEditRangeCalendarTest, TheCalendarDoesNotWrapPastTheYear9999)
{
    const TDateTime last = EncodeDate(9999, 12, 31);
    edit->SetDate(last);
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    QTest::keyClick(&calendar, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(calendar.SelectedDate(), last);
    QTest::keyClick(&calendar, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(calendar.SelectedDate(), last);
    for (int arrow : {1, 3}) {
        if (arrow >= calendar.ArrowCount()) continue;
        QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, Centre(calendar.ArrowRect(arrow)));
        EXPECT_DOUBLE_EQ(calendar.DisplayedMonthStart(), EncodeDate(9999, 12, 1)) << "arrow " << arrow;
    }
    CloseWith(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(edit->Date(), last);
}

}  // namespace
