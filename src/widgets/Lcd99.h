// TLCD99: a short text shown as seven-segment digits or as a dot matrix, in an on colour over an
// off colour, optionally drawing the segments of a changed digit one after another.
#pragma once

#include "platform/Controls.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace widgets {

struct LcdLook;
struct LcdGeometry;

enum class TLCDAnimation { anNone, anSpiral, anUp, anDown, anLeft, anRight, anRandom };
enum class TLCDAbout { abNone, abAbout };

using TLCDChangeProc =
    std::function<void(platform::TObject* Sender, const std::string& OldValue, const std::string& NewValue)>;

class TLCD99 : public platform::TCustomControl {
public:
    explicit TLCD99(QWidget* parent = nullptr);
    ~TLCD99() override;

    // Accepts 0-9, A-Z (lower case is raised), blank, "-", "." and ":"; any other character
    // empties the text. A final "." is dropped.
    const std::string& Value() const { return m_value; }
    void SetValue(const std::string& value);
    int DigitNum() const { return m_digitNum; }
    void SetDigitNum(int value);  // below 1 is ignored
    int DigitSpacing() const { return m_digitSpacing; }
    void SetDigitSpacing(int value);
    int SegmentSize() const { return m_segmentSize; }
    void SetSegmentSize(int value);
    int GapX() const { return m_gapX; }
    void SetGapX(int value);
    int GapY() const { return m_gapY; }
    void SetGapY(int value);
    bool DotDisplay() const { return m_dotDisplay; }
    void SetDotDisplay(bool value);
    int DotSpacing() const { return m_dotSpacing; }
    void SetDotSpacing(int value);
    platform::TColor OnColor() const { return m_onColor; }
    void SetOnColor(platform::TColor value);
    platform::TColor OffColor() const { return m_offColor; }
    void SetOffColor(platform::TColor value);
    bool DoubleBuffer() const { return m_doubleBuffer; }
    void SetDoubleBuffer(bool value);
    TLCDAnimation Animation() const { return m_animation; }
    void SetAnimation(TLCDAnimation value) { m_animation = value; }
    int AnimationDelay() const { return m_animationDelay; }  // ms for a whole animated change
    void SetAnimationDelay(int value) { m_animationDelay = value; }
    bool Preview() const { return m_preview; }  // animate while designing
    void SetPreview(bool value);
    TLCDAbout About() const { return TLCDAbout::abNone; }
    void SetAbout(TLCDAbout value);  // abAbout shows the information box

    TLCDChangeProc OnChange;

    // The text the last paint drew and how long that paint took.
    const std::string& ShownValue() const { return m_shownValue; }
    int LastPaintDuration() const { return m_lastPaintDuration; }

protected:
    void Paint() override;

private:
    struct TCellCache;

    template <typename T>
    void Store(T& field, const T& value);
    LcdLook Look() const;
    void InvalidateChangedCells();
    void PaintChangedCells(const LcdGeometry& geometry);
    void PaintWhole(const LcdGeometry& geometry);

    std::string m_value;
    int m_digitNum = 4;
    int m_digitSpacing = 5;
    int m_segmentSize = 2;
    int m_gapX = 2;
    int m_gapY = 2;
    bool m_dotDisplay = false;
    int m_dotSpacing = 2;
    platform::TColor m_onColor = platform::clLime;
    platform::TColor m_offColor = platform::clBlack;
    bool m_doubleBuffer = true;
    TLCDAnimation m_animation = TLCDAnimation::anNone;
    int m_animationDelay = 0;
    bool m_preview = false;

    // An animated change under way: drawn from `From` to `To` (the text `Value`, or blanks when
    // it is empty), `Frames` of its eight frames so far.
    struct TAnimationState {
        std::string From, To, Value;
        const std::array<int, 8>* Order;
        int Delay;
        int Frames;
        QElapsedTimer Clock;
    };

    bool m_valueChanged = false;   // Value changed since the last paint
    std::string m_shownValue;
    std::string m_paintedTarget;   // what the last paint without animation drew
    std::optional<TAnimationState> m_animationState;
    std::unique_ptr<TCellCache> m_cells;
    QTimer m_frameTimer;
    int m_lastPaintDuration = 0;
};

}  // namespace widgets
