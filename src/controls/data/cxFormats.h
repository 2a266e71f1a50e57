// The format controller: the process-wide source of the locale-derived formats the library's editors
// use (currency display format, date input format, date and date-time input masks in the standard and
// the regular-expression dialect, masked display formats), rebuilt when the locale changes, with
// listeners told about format changes and about changes of the system clock.
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/core/dxCore.h"
#include "platform/Messages.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace cx {

enum TcxDateTimeFormatItemKind : uint8_t {
    dtikString = 0,      // literal text
    dtikYear = 1,        // "YY", "YYYY"
    dtikMonth = 2,       // "M", "MM", "MMM", "MMMM"
    dtikDay = 3,         // "D", "DD", "DDD", "DDDD" (three or four letters: the weekday name)
    dtikHour = 4,        // "H", "HH", prefixed with "12" or "24"
    dtikMin = 5,         // "N", "NN"
    dtikSec = 6,         // "S", "SS"
    dtikMSec = 7,        // "Z", "ZZ", "ZZZ"
    dtikTimeSuffix = 8,  // "AM/PM", "A/P" (as written) or "AMPM"
    dtikDateSeparator = 9,
    dtikTimeSeparator = 10,
    dtikEra = 11,        // "G", "GG": the era name
};
constexpr int cxDateTimeFormatItemKindCount = 12;

struct TcxDateTimeFormatItem {
    TcxDateTimeFormatItemKind Kind = dtikString;
    QString Data;
    bool operator==(const TcxDateTimeFormatItem&) const = default;
};

struct TcxDateTimeFormatInfo {
    std::array<bool, cxDateTimeFormatItemKindCount> DefinedItems{};
    std::vector<TcxDateTimeFormatItem> Items;
};

// Where a position of a formatted text falls.
struct TcxDateTimeFormatItemAt {
    TcxDateTimeFormatItemKind Kind = dtikString;
    int ItemStart = 0;       // 1-based position of the item's first character
    int ItemLength = 0;
    int TimeSuffixKind = 0;  // for an AM/PM item: 0 "A/P", 1 "AM/PM", 2 the locale's designators
};

class IcxFormatSettingsListener {
public:
    virtual ~IcxFormatSettingsListener() = default;
    virtual void FormatSettingsChanged() = 0;
};

// Asked of every listener when the system clock changes.
class IcxClockChangeListener {
public:
    virtual ~IcxClockChangeListener() = default;
    virtual void ClockChanged() = 0;
};

class TcxFormatControllerWindow;

class TcxFormatController : public TcxIUnknownObject, public IdxLocalizerListener {
    PLATFORM_CLASS(TcxFormatController, TcxIUnknownObject)
public:
    // Becomes the instance when there is none yet; registers with the resource-string repository.
    TcxFormatController();
    ~TcxFormatController() override;

    void AddListener(IcxFormatSettingsListener* listener);
    void RemoveListener(IcxFormatSettingsListener* listener);
    int ListenerCount() const { return static_cast<int>(m_listeners.size()); }
    // The hidden window that turns locale and clock changes into notices; present while listened to.
    platform::TMessageTarget* Window() const;

    void Refresh();
    void BeginUpdate() { ++m_lockCount; }
    void EndUpdate() { --m_lockCount; }

    // 0 = Sunday ... 6 = Saturday: the library core's fixed value when set, else the locale's.
    static int FirstDayOfWeek();
    static int FormatTextLength(const TcxDateTimeFormatInfo& info);
    static bool FindFormatItemAt(const TcxDateTimeFormatInfo& info, int position, TcxDateTimeFormatItemAt& result);
    // False (and an empty info) for a format that cannot be parsed.
    static bool ParseFormat(const QString& format, TcxDateTimeFormatInfo& info);
    static int ItemDisplayLength(const TcxDateTimeFormatItem& item);

    // Standard-mask modes.
    enum TMaskMode { mmDate = 0, mmTime = 1, mmDateTime = 2 };
    static QString StandardMask(const TcxDateTimeFormatInfo& info, TMaskMode mode);
    static QString DateRegExpr(const TcxDateTimeFormatInfo& info);
    static QString TimeRegExpr(const TcxDateTimeFormatInfo& info);
    static QString MaskedDisplayFormat(const TcxDateTimeFormatInfo& info);

    const QString& CurrencyDisplayFormat() const { return m_currencyDisplayFormat; }
    void SetCurrencyDisplayFormat(const QString& value);
    const QString& DateInputFormat() const { return m_dateInputFormat; }
    const QString& DefaultDateMask() const { return m_defaultDateMask; }
    const TcxDateTimeFormatInfo& DateFormatItems() const { return m_dateFormatInfo; }
    const TcxDateTimeFormatInfo& DateTimeFormatItems() const { return m_dateTimeFormatInfo; }
    const TcxDateTimeFormatInfo& TimeFormatItems() const { return m_timeFormatInfo; }
    const QString& MaskedDateFormat() const { return m_maskedDateFormat; }
    const QString& MaskedDateTimeFormat() const { return m_maskedDateTimeFormat; }
    const QString& DateRegExprMask() const { return m_dateRegExprMask; }
    void SetDateRegExprMask(const QString& value);
    const QString& DateTimeRegExprMask() const { return m_dateTimeRegExprMask; }
    void SetDateTimeRegExprMask(const QString& value);
    const QString& DateStandardMask() const { return m_dateStandardMask; }
    void SetDateStandardMask(const QString& value);
    const QString& DateTimeStandardMask() const { return m_dateTimeStandardMask; }
    void SetDateTimeStandardMask(const QString& value);
    // Whether the standard date-time mask was set explicitly (not taken from the locale).
    bool DateTimeStandardMaskAssigned() const { return m_assignedDateTimeStandardMask; }
    uint8_t FirstWeekOfYear() const { return m_firstWeekOfYear; }
    void SetFirstWeekOfYear(uint8_t value) { m_firstWeekOfYear = value; }
    bool UsePlatformFormats() const { return m_usePlatformFormats; }
    void SetUsePlatformFormats(bool value) { m_usePlatformFormats = value; }

private:
    friend class TcxFormatControllerWindow;
    void TranslationChanged() override;
    void NotifyListeners();
    void NotifyClockChanged();
    void SettingChanged();

    bool m_assignedCurrencyFormat = false;
    bool m_assignedDateRegExprMask = false;
    bool m_assignedDateTimeRegExprMask = false;
    bool m_assignedDateStandardMask = false;
    bool m_assignedDateTimeStandardMask = false;
    QString m_currencyDisplayFormat;
    QString m_dateInputFormat;
    QString m_defaultDateMask;
    TcxDateTimeFormatInfo m_dateFormatInfo;
    TcxDateTimeFormatInfo m_dateTimeFormatInfo;
    TcxDateTimeFormatInfo m_timeFormatInfo;
    uint8_t m_firstWeekOfYear = 0;
    std::vector<IcxFormatSettingsListener*> m_listeners;  // not owned
    int m_lockCount = 0;
    QString m_maskedDateFormat;
    QString m_maskedDateTimeFormat;
    QString m_dateRegExprMask;
    QString m_dateTimeRegExprMask;
    QString m_dateStandardMask;
    QString m_dateTimeStandardMask;
    bool m_usePlatformFormats = false;
    std::unique_ptr<TcxFormatControllerWindow> m_window;
};

// A text for the library's regular expressions: its characters in single quotes, a quote as \'.
QString RegExprQuotedText(const QString& text);

// The one controller, created on first use.
TcxFormatController& FormatControllerInstance();
// Frees the instance (the unit's finalization).
void FreeFormatControllerInstance();

// The currency display format of the settings: positive section ";" negative section.
QString CurrencyDisplayFormatOf(const platform::TFormatSettings& settings);

}  // namespace cx
