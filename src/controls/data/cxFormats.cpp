/*
 * Derives the date, time and currency formats that editors use from the process-wide format
 * settings, and re-derives them when the locale or a translation changes. FormatParser turns a
 * format string into a TcxDateTimeFormatInfo item list. The controller's helpers turn that list
 * into display lengths, regular-expression masks, standard masks and display formats, and Refresh
 * caches all of these except values assigned through setters. A hidden window exists only while
 * listeners are registered. It turns locale-change events and clock-change notices into messages,
 * which reach the controller and then its listeners.
 */
#include "controls/data/cxFormats.h"

#include "controls/data/cxDataUtils.h"
#include "controls/data/cxDateUtils.h"
#include "platform/ApplicationCore.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

namespace cx {

using platform::FormatSettings;

// The hidden window: turns the application's locale-change event and the system's clock-change
// notice into the setting-change and time-change messages, and handles them.
class TcxFormatControllerWindow : public QObject, public platform::TMessageTarget {
public:
    // The filter is installed only when an application object exists; without one, locale changes
    // are never seen, but the clock watch still starts.
    explicit TcxFormatControllerWindow(TcxFormatController& controller) : m_controller(controller)
    {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
        WatchClock();
    }
    // The notifier is destroyed before its descriptor is closed, so it never watches a closed
    // descriptor.
    ~TcxFormatControllerWindow() override
    {
        m_clockNotifier.reset();
        if (m_clockFd >= 0) ::close(m_clockFd);
    }

    void Dispatch(platform::TMessage& message) override
    {
        try {
            // The setting change is acted on only when WParam is 0 and LParam holds the address of
            // a QString equal to "intl", as eventFilter sends it. UpdateFormatSettings must also
            // return true; otherwise the message falls through to DefaultHandler.
            if (message.Msg == platform::WM_SETTINGCHANGE && message.WParam == 0 && message.LParam != 0 &&
                *reinterpret_cast<const QString*>(message.LParam) == QLatin1String("intl") &&
                platform::UpdateFormatSettings()) {
                m_controller.SettingChanged();
                message.Result = 0;
                return;
            }
            if (message.Msg == platform::WM_TIMECHANGE) {
                m_controller.NotifyClockChanged();
                message.Result = 0;
                return;
            }
        } catch (const std::exception& e) {
            // An exception raised while notifying listeners is reported, and the message is not
            // passed on to DefaultHandler.
            platform::HandleException(e);
            return;
        }
        DefaultHandler(message);
    }

protected:
    // Only LocaleChange events sent to the application object itself are used. The address of the
    // local section string is valid only until this function returns. Returning false lets every
    // event continue to its normal receivers.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
            const QString section = QStringLiteral("intl");
            platform::Perform(*this, platform::WM_SETTINGCHANGE, 0, reinterpret_cast<std::intptr_t>(&section));
        }
        return false;
    }

private:
    // A real-time timer set far ahead that the kernel cancels when the clock is set.
    void WatchClock()
    {
        // The descriptor is non-blocking so the read in the handler cannot stall the event loop.
        // If creating or arming the timer fails, clock changes simply go unnoticed.
        m_clockFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_clockFd < 0 || !ArmClockTimer()) return;
        m_clockNotifier = std::make_unique<QSocketNotifier>(m_clockFd, QSocketNotifier::Read);
        QObject::connect(m_clockNotifier.get(), &QSocketNotifier::activated, this, [this] {
            uint64_t expirations = 0;
            const ssize_t n = ::read(m_clockFd, &expirations, sizeof expirations);
            // With TFD_TIMER_CANCEL_ON_SET, the read fails with ECANCELED when the real-time clock
            // is set. Any other result, including a normal expiration, is not treated as a change.
            const bool changed = n < 0 && errno == ECANCELED;
            // The timer is re-armed before the message is posted, so the watch stays active for
            // the next clock change.
            ArmClockTimer();
            if (changed) platform::Perform(*this, platform::WM_TIMECHANGE);
        });
    }
    bool ArmClockTimer()
    {
        itimerspec farFuture{};
        // The expiry is meant never to be reached; halving the maximum keeps it well clear of the
        // largest representable time.
        farFuture.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
        // Cancel-on-set is accepted only for an absolute real-time timer, hence both flags
        // together.
        return ::timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farFuture, nullptr) == 0;
    }

    TcxFormatController& m_controller;
    int m_clockFd = -1;
    std::unique_ptr<QSocketNotifier> m_clockNotifier;
};

namespace {

// Holds the first controller constructed, whether or not OwnedInstance owns it; later controllers
// do not replace it.
TcxFormatController*& InstanceSlot()
{
    static TcxFormatController* instance = nullptr;
    return instance;
}

// Owns only the controller created by FormatControllerInstance.
std::unique_ptr<TcxFormatController>& OwnedInstance()
{
    static std::unique_ptr<TcxFormatController> owned;
    return owned;
}

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// ASCII-only upper-casing: 'm' (109) becomes 'M' (77), and every non-ASCII character is returned
// unchanged.
QChar Upper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }

}  // namespace

// Runs of ordinary characters are wrapped in single quotes, and each apostrophe is emitted outside
// them as \'. For example, d'o becomes 'd' then \' then 'o', all joined. Empty text gives an empty
// string.
QString RegExprQuotedText(const QString& text)
{
    QString out;
    bool open = false;
    for (QChar c : text) {
        if (c == u'\'') {
            if (open) out += u'\'';
            open = false;
            out += QStringLiteral("\\'");
        } else {
            if (!open) out += u'\'';
            open = true;
            out += c;
        }
    }
    if (open) out += u'\'';
    return out;
}

namespace {

// A space becomes a quoted space. A NUL separator yields nothing, so no separator is expected. Any
// other character is backslash-escaped, e.g. '.' becomes \. .
QString SeparatorRegExpr(char separator)
{
    if (separator == ' ') return QStringLiteral("' '");
    if (separator == '\0') return QString();
    return QStringLiteral("\\") + QChar(separator);
}

// The longer of the AM and PM strings gives the width of a locale-designator suffix.
int LongerDesignatorLength()
{
    const platform::TFormatSettings& fs = FormatSettings();
    return static_cast<int>(std::max(fs.TimeAMString.size(), fs.TimePMString.size()));
}

// Returns 0 when the settings define no eras.
int LongestEraNameLength()
{
    int n = 0;
    for (const auto& era : FormatSettings().Eras) n = std::max(n, static_cast<int>(era.Name.size()));
    return n;
}

// Fills the info it was given. Parse may call itself for letters that expand to locale formats,
// and Complete must run once after the top-level Parse.
class FormatParser {
public:
    explicit FormatParser(TcxDateTimeFormatInfo& info) : m_info(info) {}

    bool Parse(const QString& format, int depth)
    {
        // Expanded formats are parsed at depth + 1. A locale format that keeps expanding to C or T
        // fails here instead of recursing forever: for "C", the short date is parsed at depth 1, a
        // 'C' inside it at depth 2, and a further level at depth 3 returns false.
        if (depth > 2) return false;
        // An empty format means "C": short date, a space, then long time.
        const QString text = format.isEmpty() ? QStringLiteral("C") : format;
        const platform::TFormatSettings& fs = FormatSettings();
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = text[i];
            // Text up to the matching quote is literal, and an unterminated quote takes the rest
            // of the string. A doubled quote yields an empty literal, which AddLiteral drops.
            if (c == u'\'' || c == u'"') {
                const qsizetype end = text.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? n : end;
                AddLiteral(text.mid(i + 1, stop - i - 1));
                i = stop + 1;
                continue;
            }
            // Separators are stored without a character; the settings supply it when masks and
            // expressions are built.
            if (c == u'/') {
                Add(dtikDateSeparator, QString());
                ++i;
                continue;
            }
            if (c == u':') {
                Add(dtikTimeSeparator, QString());
                ++i;
                continue;
            }
            if (!IsAsciiLetter(c)) {
                AddLiteral(QString(c));
                ++i;
                continue;
            }
            QChar letter = Upper(c);
            // Longer spellings are tested first. AM/PM and A/P keep their written case, AMPM is
            // normalised, AAAA and AAA become day-name items, and a lone A is literal. Setting
            // m_lastLetter to 'A' makes a following M a month.
            if (letter == u'A') {
                const QString rest = text.mid(i);
                if (rest.startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive)) {
                    AddTimeSuffix(rest.left(5));
                    i += 5;
                } else if (rest.startsWith(QLatin1String("A/P"), Qt::CaseInsensitive)) {
                    AddTimeSuffix(rest.left(3));
                    i += 3;
                } else if (rest.startsWith(QLatin1String("AMPM"), Qt::CaseInsensitive)) {
                    AddTimeSuffix(QStringLiteral("AMPM"));
                    i += 4;
                } else if (rest.startsWith(QLatin1String("AAAA"), Qt::CaseInsensitive)) {
                    Add(dtikDay, QStringLiteral("DDDD"));
                    i += 4;
                } else if (rest.startsWith(QLatin1String("AAA"), Qt::CaseInsensitive)) {
                    Add(dtikDay, QStringLiteral("DDD"));
                    i += 3;
                } else {
                    AddLiteral(QString(c));
                    ++i;
                }
                m_lastLetter = u'A';
                continue;
            }
            // Runs are case-sensitive, so "Dd" is two one-letter runs.
            qsizetype run = 1;
            while (i + run < n && text[i + run] == c) ++run;
            i += run;
            const int count = static_cast<int>(run);
            // m_lastLetter survives separators, literals and nested Parse calls. In "hh:mm" the M
            // follows H and becomes minutes; in "mm/dd" it stays a month.
            if (letter == u'M' && m_lastLetter == u'H') letter = u'N';
            m_lastLetter = letter;
            switch (letter.unicode()) {
            case 'C':
                // C expands to the short date, a literal space, then the long time.
                if (!Parse(fs.ShortDateFormat, depth + 1)) return false;
                AddLiteral(QStringLiteral(" "));
                if (!Parse(fs.LongTimeFormat, depth + 1)) return false;
                break;
            case 'D':
                // One to four D letters give a day item; five give the short date, and six or more
                // the long date.
                if (count <= 4) Add(dtikDay, QString(count, u'D'));
                else if (!Parse(count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, depth + 1)) return false;
                break;
            case 'E':
            // E and Y both mean year, and three or more letters give four digits, e.g. "yyy"
            // becomes YYYY.
            case 'Y': Add(dtikYear, count > 2 ? QStringLiteral("YYYY") : QStringLiteral("YY")); break;
            case 'G': Add(dtikEra, count > 1 ? QStringLiteral("GG") : QStringLiteral("G")); break;
            // Only the letter count is stored here; Complete later adds the 12/24 prefix.
            case 'H': Add(dtikHour, QString(std::min(count, 2), u'H')); break;
            case 'M': Add(dtikMonth, QString(std::min(count, 4), u'M')); break;
            case 'N': Add(dtikMin, QString(std::min(count, 2), u'N')); break;
            case 'S': Add(dtikSec, QString(std::min(count, 2), u'S')); break;
            case 'T':
                // One t gives the short time; two or more give the long time.
                if (!Parse(count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, depth + 1)) return false;
                break;
            case 'Z': Add(dtikMSec, QString(std::min(count, 3), u'Z')); break;
            // Unknown letter runs are kept verbatim as literal text.
            default: AddLiteral(text.mid(i - run, run)); break;
            }
        }
        return true;
    }

    // Every hour item is prefixed with "12" if any time suffix appeared anywhere in the format,
    // else "24"; "h:nn AM/PM" gives hour data "12H". A suffix with no hour item is then removed.
    void Complete()
    {
        for (auto& item : m_info.Items)
            if (item.Kind == dtikHour) item.Data = (m_twelveHour ? QStringLiteral("12") : QStringLiteral("24")) + item.Data;
        if (!m_info.DefinedItems[dtikHour] && m_info.DefinedItems[dtikTimeSuffix]) {
            std::erase_if(m_info.Items, [](const TcxDateTimeFormatItem& item) { return item.Kind == dtikTimeSuffix; });
            m_info.DefinedItems[dtikTimeSuffix] = false;
        }
    }

private:
    void Add(TcxDateTimeFormatItemKind kind, const QString& data)
    {
        // Except for literals and separators, each kind is kept only once, so a second "yyyy" in a
        // format is silently dropped.
        const bool repeats = kind == dtikString || kind == dtikDateSeparator || kind == dtikTimeSeparator;
        if (m_info.DefinedItems[kind] && !repeats) return;
        m_info.DefinedItems[kind] = true;
        m_info.Items.push_back({kind, data});
    }
    void AddLiteral(const QString& text)
    {
        if (text.isEmpty()) return;
        // Consecutive literals are merged into one item, which keeps display lengths and positions
        // contiguous.
        if (!m_info.Items.empty() && m_info.Items.back().Kind == dtikString) {
            m_info.Items.back().Data += text;
            return;
        }
        Add(dtikString, text);
    }
    void AddTimeSuffix(const QString& text)
    {
        m_twelveHour = true;
        Add(dtikTimeSuffix, text);
    }

    TcxDateTimeFormatInfo& m_info;
    QChar m_lastLetter;
    bool m_twelveHour = false;
};

}  // namespace

// --- the controller ---------------------------------------------------------------------------------

TcxFormatController::TcxFormatController()
{
    // The first controller built becomes the shared instance.
    if (!InstanceSlot()) InstanceSlot() = this;
    ResourceStringsRepositoryInstance().AddListener(this);
    // Every derived format is computed at construction, before any listener exists.
    Refresh();
}

TcxFormatController::~TcxFormatController()
{
    // The window is destroyed first so no message can reach the controller during teardown.
    m_window.reset();
    ResourceStringsRepositoryInstance().RemoveListener(this);
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
}

TcxFormatController& FormatControllerInstance()
{
    // The new controller's constructor fills the slot. If a controller was built directly, that
    // one is returned and none is created.
    if (!InstanceSlot()) OwnedInstance() = std::make_unique<TcxFormatController>();
    return *InstanceSlot();
}

// Destroys only the owned controller; its destructor clears the slot.
void FreeFormatControllerInstance() { OwnedInstance().reset(); }

void TcxFormatController::AddListener(IcxFormatSettingsListener* listener)
{
    // Null and duplicate listeners are ignored. The window is created with the first listener, so
    // locale and clock watching runs only while someone listens.
    if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
    m_listeners.push_back(listener);
    if (!m_window) m_window = std::make_unique<TcxFormatControllerWindow>(*this);
}

void TcxFormatController::RemoveListener(IcxFormatSettingsListener* listener)
{
    std::erase(m_listeners, listener);
    // Removing the last listener destroys the window, which stops the clock watch.
    if (m_listeners.empty()) m_window.reset();
}

platform::TMessageTarget* TcxFormatController::Window() const { return m_window.get(); }

void TcxFormatController::NotifyListeners()
{
    // Iterates a copy so callbacks may add or remove listeners. One removed by an earlier callback
    // is skipped by the re-check, and one added during the loop is not called this round.
    const std::vector<IcxFormatSettingsListener*> listeners = m_listeners;
    for (IcxFormatSettingsListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->FormatSettingsChanged();
}

void TcxFormatController::NotifyClockChanged()
{
    // Only listeners that also implement IcxClockChangeListener are told of clock changes.
    const std::vector<IcxFormatSettingsListener*> listeners = m_listeners;
    for (IcxFormatSettingsListener* listener : listeners)
        if (auto* clock = dynamic_cast<IcxClockChangeListener*>(listener)) clock->ClockChanged();
}

void TcxFormatController::SettingChanged()
{
    // Settings are reloaded from the system locale before the cached formats are rebuilt and
    // listeners told.
    platform::SetFormatSettings(platform::TFormatSettings::FromSystemLocale());
    Refresh();
    NotifyListeners();
}

void TcxFormatController::TranslationChanged()
{
    // While m_lockCount is positive, translation changes are ignored here.
    if (m_lockCount > 0) return;
    Refresh();
    NotifyListeners();
}

int TcxFormatController::FirstDayOfWeek() { return StartOfWeekDay(); }

bool TcxFormatController::ParseFormat(const QString& format, TcxDateTimeFormatInfo& info)
{
    // Info is cleared first so no items remain from an earlier parse. On failure it is left empty,
    // Complete is skipped and false is returned.
    info = TcxDateTimeFormatInfo{};
    FormatParser parser(info);
    if (!parser.Parse(format, 0)) {
        info = TcxDateTimeFormatInfo{};
        return false;
    }
    parser.Complete();
    return true;
}

// Lengths count editor characters. Month and day names count as 3, eras and locale designators use
// the longest name, and milliseconds count 0, so they take no editable position.
int TcxFormatController::ItemDisplayLength(const TcxDateTimeFormatItem& item)
{
    switch (item.Kind) {
    case dtikString: return static_cast<int>(item.Data.size());
    case dtikYear: return item.Data == QLatin1String("YY") ? 2 : 4;
    case dtikMonth:
    case dtikDay: return item.Data.size() > 2 ? 3 : 2;
    case dtikHour:
    case dtikMin:
    case dtikSec: return 2;
    case dtikTimeSuffix:
        // A/P shows one character, AM/PM two, and AMPM the locale's longer designator.
        if (item.Data.compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) return 1;
        if (item.Data.compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) return 2;
        return LongerDesignatorLength();
    case dtikDateSeparator:
    case dtikTimeSeparator: return 1;
    case dtikEra: return LongestEraNameLength();
    case dtikMSec: return 0;
    }
    return 0;
}

int TcxFormatController::FormatTextLength(const TcxDateTimeFormatInfo& info)
{
    int n = 0;
    // For "dd/mm/yyyy" the total is 2+1+2+1+4 = 10.
    for (const auto& item : info.Items) n += ItemDisplayLength(item);
    return n;
}

bool TcxFormatController::FindFormatItemAt(const TcxDateTimeFormatInfo& info, int position,
                                           TcxDateTimeFormatItemAt& result)
{
    // Positions are 1-based, and an item covers start to start + length - 1. In "dd/mm/yyyy",
    // position 4 finds the month with start 4 and length 2. Zero-length items never match.
    int start = 1;
    for (const auto& item : info.Items) {
        const int length = ItemDisplayLength(item);
        if (position >= start && position < start + length) {
            result.Kind = item.Kind;
            result.ItemStart = start;
            result.ItemLength = length;
            // TimeSuffixKind is 0 for A/P, 1 for AM/PM and 2 for locale designators.
            result.TimeSuffixKind = 0;
            if (item.Kind == dtikTimeSuffix) {
                if (item.Data.compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) result.TimeSuffixKind = 0;
                else if (item.Data.compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) result.TimeSuffixKind = 1;
                else result.TimeSuffixKind = 2;
            }
            return true;
        }
        start += length;
    }
    return false;
}

QString TcxFormatController::DateRegExpr(const TcxDateTimeFormatInfo& info)
{
    const platform::TFormatSettings& fs = FormatSettings();
    QString out;
    // Only date items contribute; hour, minute, second and suffix items fall to default.
    for (const auto& item : info.Items) {
        switch (item.Kind) {
        case dtikString: out += RegExprQuotedText(item.Data); break;
        case dtikYear: out += item.Data == QLatin1String("YY") ? QStringLiteral("\\d\\d") : QStringLiteral("\\d\\d\\d\\d"); break;
        case dtikMonth: {
            QStringList names;
            for (int m = 0; m < 12; ++m)
                names << RegExprQuotedText(item.Data.size() == 4 ? fs.LongMonthNames[m] : fs.ShortMonthNames[m]);
            // A month accepts 1 to 12, with an optional leading zero, or a name: long names for
            // four letters, short names otherwise.
            out += QStringLiteral("((0?[1-9]|1[012])|(") + names.join(u'|') + QStringLiteral("))");
            break;
        }
        // Matches 1 to 9, 01 to 29, 10, 20, 30 and 31.
        case dtikDay: out += QStringLiteral("([012]?[1-9]|[123]0|31)"); break;
        case dtikDateSeparator: out += SeparatorRegExpr(fs.DateSeparator); break;
        case dtikEra: {
            QStringList names;
            for (const auto& era : fs.Eras) names << RegExprQuotedText(era.Name);
            // The era group is added only when the settings define eras.
            if (!names.isEmpty()) out += u'(' + names.join(u'|') + u')';
            break;
        }
        default: break;
        }
    }
    return out;
}

QString TcxFormatController::TimeRegExpr(const TcxDateTimeFormatInfo& info)
{
    const platform::TFormatSettings& fs = FormatSettings();
    QString out;
    for (const auto& item : info.Items) {
        switch (item.Kind) {
        case dtikString: out += RegExprQuotedText(item.Data); break;
        case dtikHour:
            // The prefix written by Complete chooses the range: 1 to 12 for "12", otherwise 0 to
            // 23.
            out += item.Data.startsWith(QLatin1String("12")) ? QStringLiteral("(0?[1-9]|1[012])")
                                                             : QStringLiteral("([01]?\\d|2[0-3])");
            break;
        case dtikMin:
        case dtikSec: out += QStringLiteral("[0-5]?\\d"); break;
        case dtikTimeSuffix:
            if (item.Data.compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
                // Every suffix pattern is optional, so a time without a designator still matches.
                out += QStringLiteral("(A|P)?");
            } else if (item.Data.compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
                out += QStringLiteral("(AM|PM)?");
            } else {
                QStringList designators;
                for (const QString& d : {fs.TimeAMString, fs.TimePMString})
                    if (!d.isEmpty()) designators << RegExprQuotedText(d);
                if (!designators.isEmpty()) out += u'(' + designators.join(u'|') + QStringLiteral(")?");
            }
            break;
        case dtikTimeSeparator: out += SeparatorRegExpr(fs.TimeSeparator); break;
        default: break;
        }
    }
    return out;
}

QString TcxFormatController::StandardMask(const TcxDateTimeFormatInfo& info, TMaskMode mode)
{
    // Date modes start with "!". Time mode uses "0" for hour, minute and second digits, and the
    // date modes use "9".
    QString out = mode == mmTime ? QString() : QStringLiteral("!");
    const QString digits = mode == mmTime ? QStringLiteral("00") : QStringLiteral("99");
    for (const auto& item : info.Items) {
        switch (item.Kind) {
        case dtikString:
            // Each literal character is escaped separately, so "at" becomes \a\t.
            for (QChar c : item.Data) out += u'\\' + QString(c);
            break;
        case dtikYear: out += item.Data == QLatin1String("YY") ? QStringLiteral("99") : QStringLiteral("9999"); break;
        case dtikMonth:
        case dtikDay: out += item.Data.size() > 2 ? QStringLiteral("lll") : QStringLiteral("99"); break;
        case dtikHour:
        case dtikMin:
        case dtikSec: out += digits; break;
        case dtikTimeSuffix:
            if (item.Data.compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) out += u'c';
            else if (item.Data.compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) out += QStringLiteral("cc");
            else out += QString(LongerDesignatorLength(), u'c');
            break;
        case dtikEra: out += QString(LongestEraNameLength(), u'c'); break;
        case dtikDateSeparator: out += u'/'; break;
        case dtikTimeSeparator: out += u':'; break;
        case dtikMSec: break;
        }
    }
    // For "dd/mm/yyyy" in date mode the result is "!99/99/9999;1; ".
    out += mode == mmTime ? QStringLiteral(";1;0") : QStringLiteral(";1; ");
    return out;
}

QString TcxFormatController::MaskedDisplayFormat(const TcxDateTimeFormatInfo& info)
{
    QString out;
    for (const auto& item : info.Items) {
        switch (item.Kind) {
        // Literal text is quoted whole, and the hour prefix from Complete is dropped in favour of
        // plain "hh".
        case dtikString: out += u'\'' + item.Data + u'\''; break;
        case dtikYear: out += item.Data.toLower(); break;
        case dtikMonth: out += item.Data.size() > 2 ? QStringLiteral("mmm") : QStringLiteral("mm"); break;
        case dtikDay: out += item.Data.size() > 2 ? QStringLiteral("ddd") : QStringLiteral("dd"); break;
        case dtikHour: out += QStringLiteral("hh"); break;
        case dtikMin: out += QStringLiteral("nn"); break;
        case dtikSec: out += QStringLiteral("ss"); break;
        case dtikTimeSuffix: out += item.Data.toLower(); break;
        case dtikEra: out += item.Data.toLower(); break;
        case dtikDateSeparator: out += u'/'; break;
        case dtikTimeSeparator: out += u':'; break;
        case dtikMSec: break;
        }
    }
    return out;
}

QString CurrencyDisplayFormatOf(const platform::TFormatSettings& fs)
{
    static const char* const positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const negative[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                           "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const QString symbol = QuotedLiteral(fs.CurrencyString);
    // Negative decimal counts act as 0, giving ",0."; with 2 decimals the number part is ",0.00".
    const QString number = QStringLiteral(",0.") + QString(std::max(fs.CurrencyDecimals, 0), u'0');
    auto expand = [&](const char* pattern) {
        QString out;
        for (const char* p = pattern; *p; ++p) {
            if (*p == '$') out += symbol;
            else if (*p == '1') out += number;
            else out += QChar(*p);
        }
        return out;
    };
    // Out-of-range format indices are clamped, so 7 for the positive pattern uses pattern 3. The
    // result is the positive pattern, ';', then the negative pattern.
    return expand(positive[std::clamp(fs.CurrencyFormat, 0, 3)]) + u';' + expand(negative[std::clamp(fs.NegCurrFormat, 0, 15)]);
}

namespace {
// The short date format with each single day and month letter doubled.
QString DoubledDateLetters(const QString& format)
{
    QString out;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            // Quoted sections are copied unchanged, including their quotes; an unterminated one
            // runs to the end.
            const qsizetype stop = end < 0 ? n : end + 1;
            out += format.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && format[i + run] == c) ++run;
        // Only a single d, D, m or M is doubled, e.g. "d.M.yyyy" becomes "dd.MM.yyyy"; longer runs
        // are copied as they are.
        const bool single = run == 1 && (Upper(c) == u'D' || Upper(c) == u'M');
        out += QString(single ? 2 : run, c);
        i += run;
    }
    return out;
}
}  // namespace

void TcxFormatController::Refresh()
{
    // The item lists must be parsed before the masks and display formats built from them. Values
    // assigned through setters are kept, and m_defaultDateMask is always rebuilt.
    const platform::TFormatSettings& fs = FormatSettings();
    if (!m_assignedCurrencyFormat) m_currencyDisplayFormat = CurrencyDisplayFormatOf(fs);
    // Editors show and read four-digit years whatever the locale's short format: a two-digit year
    // would move every date outside its window by a century when it is shown and read back.
    const QString shortDate = WithFourDigitYears(fs.ShortDateFormat);
    m_dateInputFormat = DoubledDateLetters(shortDate);
    ParseFormat(shortDate, m_dateFormatInfo);
    ParseFormat(fs.LongTimeFormat, m_timeFormatInfo);
    ParseFormat(shortDate + u' ' + fs.LongTimeFormat, m_dateTimeFormatInfo);
    m_defaultDateMask = StandardMask(m_dateFormatInfo, mmDate);
    if (!m_assignedDateStandardMask) m_dateStandardMask = m_defaultDateMask;
    if (!m_assignedDateRegExprMask) m_dateRegExprMask = SmartDateRegExpr(DateRegExpr(m_dateFormatInfo), false);
    // The date-time expression is the date, a quoted space, then the whole time as an optional
    // group, so a bare date also matches.
    if (!m_assignedDateTimeRegExprMask)
        m_dateTimeRegExprMask = SmartDateRegExpr(
            DateRegExpr(m_dateFormatInfo) + QStringLiteral(" ' '(") + TimeRegExpr(m_timeFormatInfo) + QStringLiteral(")?"),
            true);
    if (!m_assignedDateTimeStandardMask) m_dateTimeStandardMask = StandardMask(m_dateTimeFormatInfo, mmDateTime);
    m_maskedDateFormat = MaskedDisplayFormat(m_dateFormatInfo);
    m_maskedDateTimeFormat = MaskedDisplayFormat(m_dateTimeFormatInfo);
}

void TcxFormatController::SetCurrencyDisplayFormat(const QString& value)
{
    m_currencyDisplayFormat = value;
    // The assigned flag stops Refresh from replacing the value; this file never clears it.
    m_assignedCurrencyFormat = true;
}

void TcxFormatController::SetDateRegExprMask(const QString& value)
{
    m_dateRegExprMask = value;
    // Marks the date expression as assigned, so Refresh keeps it.
    m_assignedDateRegExprMask = true;
}

void TcxFormatController::SetDateTimeRegExprMask(const QString& value)
{
    m_dateTimeRegExprMask = value;
    // Marks the date-time expression as assigned, so Refresh keeps it.
    m_assignedDateTimeRegExprMask = true;
}

void TcxFormatController::SetDateStandardMask(const QString& value)
{
    m_dateStandardMask = value;
    // The assigned mask replaces m_dateStandardMask only; m_defaultDateMask keeps the derived
    // value.
    m_assignedDateStandardMask = true;
}

void TcxFormatController::SetDateTimeStandardMask(const QString& value)
{
    m_dateTimeStandardMask = value;
    // Marks the date-time mask as assigned, so Refresh keeps it.
    m_assignedDateTimeStandardMask = true;
}

}  // namespace cx
