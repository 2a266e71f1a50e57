// TOdometer: a rolling-digit counter drawn from the "DIGITS" strip. A step of +1 or -1 rolls the
// changed digits like a mechanical counter; any other change is drawn at once.
#pragma once

#include "platform/Controls.h"

#include <cstdint>
#include <memory>
#include <string>

class QTimer;

namespace widgets {

enum class TBaseType { btBinary, btDecimal, btHexadecimal };
enum class TAnimationType { atNone, atSynchronous, atAsynchronous };

// Upper-cases `text` and sums digit x base^position from the right; A-F are worth 10-15.
std::uint32_t ParseInBase(const std::string& text, int base);
// The low min(n, 32) bits of `value`, most significant first.
std::string FormatBinary(std::uint32_t value, int n);
// The counter's text in its base, left-padded with "0" to the digit count (never cut).
std::string FormatCounterText(TBaseType baseType, std::uint32_t value, int digitCount);

class TOdometer : public platform::TGraphicControl {
public:
    explicit TOdometer(QWidget* parent = nullptr);
    ~TOdometer() override;

    std::uint32_t Value() const { return m_value; }
    void SetValue(std::uint32_t value);  // above Limit: taken modulo Limit
    std::uint8_t DigitCount() const { return m_digitCount; }
    void SetDigitCount(std::uint8_t value);  // 1..32, other values are ignored
    TBaseType BaseType() const { return m_baseType; }
    void SetBaseType(TBaseType value);
    TAnimationType AnimationType() const { return m_animationType; }
    void SetAnimationType(TAnimationType value) { m_animationType = value; }
    std::uint8_t FrameInterval() const;  // ms between roll frames
    void SetFrameInterval(std::uint8_t value);  // 0 stores 1
    bool IncTopToBottom() const { return m_incTopToBottom; }
    void SetIncTopToBottom(bool value) { m_incTopToBottom = value; }
    std::int32_t Limit() const { return m_limit; }
    // The size follows the strip and the digit count.
    void SetBounds(int left, int top, int width, int height) override;

    void StepUp();    // Limit goes to 0
    void StepDown();  // 0 goes to Limit
    void RedrawDigits();
    void RollSynchronously(const std::string& fromText, const std::string& toText, bool rising);
    void RollAsynchronously(const std::string& fromText, const std::string& toText, bool rising);
    void RollTimerTick();
    void UpdateLimit();
    // Fills CellBitmap with the cell rolling from `oldChar` to `newChar`; progress 0..255.
    void ComposeDigitCell(char oldChar, char newChar, bool rising, int progress);

    const platform::TBitmap& DigitStrip() const { return *m_digitStrip; }
    const platform::TBitmap& CellBitmap() const { return *m_cellBitmap; }
    int GlyphHeight() const { return m_glyphHeight; }
    bool Rolling() const;  // an asynchronous roll is running

protected:
    void Paint() override;

private:
    void Step(std::uint32_t newValue, bool rising);
    void StartRoll(const std::string& fromText, const std::string& toText, bool rising);
    platform::TRect GlyphRows(int glyph, int from, int to) const;
    void DrawCells(const std::string& fromText, const std::string& toText, bool rising, int progress);

    std::uint32_t m_value = 0;
    std::uint8_t m_digitCount = 8;
    TBaseType m_baseType = TBaseType::btDecimal;
    TAnimationType m_animationType = TAnimationType::atSynchronous;
    bool m_incTopToBottom = false;
    std::int32_t m_limit = 99999999;

    std::unique_ptr<platform::TBitmap> m_digitStrip;
    int m_glyphHeight = 0;
    std::unique_ptr<platform::TBitmap> m_cellBitmap;
    std::unique_ptr<platform::TBitmap> m_backBuffer;
    std::unique_ptr<QTimer> m_rollTimer;
    std::string m_fromText;
    std::string m_toText;
    std::string m_stillText;  // the cells the back buffer shows still; empty when unknown
    int m_frameIndex = 0;
    bool m_rising = false;
};

}  // namespace widgets
