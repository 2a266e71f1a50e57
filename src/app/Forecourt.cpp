/*
 * Simulates the forecourt's nozzles and the ring of stored fuelling records. Each TPump keeps its
 * mode, authorization, lifted and flowing flags, value, litres, price, their LCD texts, totals and
 * counter. Every setter refreshes what depends on it and calls Changed(), which runs OnChange
 * unless a TQuietChanges is alive. Timer ticks add litres, compute the value, apply presets and
 * hang up; hanging up adds to the totals and queues a record in Finished. TForecourt owns the
 * pumps and slots, and MoveFinishedFuellings copies queued records into the ring through
 * StoreFuelling.
 */
#include "app/Forecourt.h"

#include "qel/SysUtilsQel.h"
#include "qel/ZimTextUtils.h"

#include "platform/SysUtils.h"

#include <cmath>

namespace app {

namespace {

// A function-local static, so the source exists before its first use; while empty, MonotonicMs
// falls back to the platform tick count.
std::function<int64_t()>& MonotonicSource()
{
    static std::function<int64_t()> source;
    return source;
}

// A number as an LCD shows it: the locale's decimal comma becomes a point.
std::string LcdText(const std::string& format, long double value)
{
    return platform::StringReplaceAll(platform::FormatFloat(format, value), ",", ".");
}

// Only exactly 3 gives three places; any other count, 0 or 4 included, gives two.
std::string DecimalsFormat(int decimals) { return decimals == 3 ? "#0.000" : "#0.00"; }

// The one-digit millions display's number; 0 when it shows no digit.
int MillionsNumber(const std::string& text)
{
    // "7" gives 7; "", "-1" and "12" give 0.
    const int n = platform::StrToIntDef(text, -1);
    return n >= 0 && n <= 9 ? n : 0;
}

// Error gives 'e'. A mode other than "A" or "C" gives 'P'. When released, the letter is 'A' if
// lifted, otherwise 'P'. When not released, mode "A" gives 'B', and mode "C" gives 'L' if lifted,
// otherwise 'B'.
char StatusLetter(bool error, const std::string& mode, bool released, bool lifted)
{
    if (error) return 'e';
    const bool a = mode == "A", c = mode == "C";
    if (!a && !c) return 'P';
    if (released) return lifted ? 'A' : 'P';
    if (a) return 'B';
    return lifted ? 'L' : 'B';
}

// The counter's own rule: a value above the limit wraps modulo the limit (1000001 shows 000002).
uint32_t CounterOf(long double hundredths)
{
    // Values from 0 up to the limit itself are only truncated. Otherwise fmod's remainder keeps
    // the input's sign, so a negative one is moved up by one limit: -1 becomes limit - 1.
    const long double limit = TPump::kCounterLimit;
    if (hundredths >= 0 && hundredths <= limit) return static_cast<uint32_t>(hundredths);
    long double h = std::fmod(hundredths, limit);
    if (h < 0) h += limit;
    return static_cast<uint32_t>(h);
}

}  // namespace

int64_t MonotonicMs()
{
    const auto& source = MonotonicSource();
    return source ? source() : platform::GetTickCount64();
}

// The current source is moved into m_saved before the new one is installed, and the destructor
// moves it back. Nested scopes therefore restore in reverse order, and an empty clock means the
// platform tick count.
ScopedMonotonicClock::ScopedMonotonicClock(std::function<int64_t()> clock) : m_saved(std::move(MonotonicSource()))
{
    MonotonicSource() = std::move(clock);
}

ScopedMonotonicClock::~ScopedMonotonicClock() { MonotonicSource() = std::move(m_saved); }

// 1234.5 formats as "1234.50", which is 7 characters.
int TwoDecimalTextLength(long double x) { return static_cast<int>(platform::FormatFloat("#0.00", x).size()); }

// ---- one nozzle ------------------------------------------------------------------------------

TPump::TPump()
{
    // Each setter also fills its LCD text. SetModo("C") passes false to SetLiberada, and because
    // the mode is not "A" the new pump starts unauthorized.
    SetVlr(0);
    SetLts(0);
    SetPrc(1.234L);
    SetFator(0);
    SetModo("C");
}

// While it lives, the changes a step makes are announced only by the Changed() that follows it:
// a panel shows the step's outcome once, not each value it moved.
struct TPump::TQuietChanges {
    // A count rather than a flag, so quiet scopes can nest. Ending the last one announces nothing
    // by itself; the caller's following Changed() does.
    explicit TQuietChanges(TPump& pump) : m_pump(pump) { ++m_pump.m_quietChanges; }
    ~TQuietChanges() { --m_pump.m_quietChanges; }
    TQuietChanges(const TQuietChanges&) = delete;
    TQuietChanges& operator=(const TQuietChanges&) = delete;

private:
    TPump& m_pump;
};

void TPump::Changed() const
{
    if (m_quietChanges == 0 && OnChange) OnChange();
}

char TPump::Status() const { return StatusLetter(m_emErro, m_modo, m_liberada, m_nozzleLifted); }

void TPump::SetModo(const std::string& v)
{
    m_modo = v;
    // Any mode but "C" authorizes the pump.
    SetLiberada(v != "C");
}

void TPump::SetLiberada(bool v)
{
    // Mode "A" stays released even when given false, unless in error. Flow is enabled only when
    // the pump is both released and lifted.
    m_liberada = v || (m_modo == "A" && !m_emErro);
    m_flowEnabled = m_liberada && m_nozzleLifted;
    Changed();
}

void TPump::SetVlr(long double v)
{
    m_vlr = v;
    m_valueText = LcdText("#0.00", v);
    Changed();
}

void TPump::SetLts(long double v)
{
    m_lts = v;
    m_litreText = LcdText(DecimalsFormat(m_virgLt), v);
    // The counter follows the stored total plus the current fuelling, so it advances while fuel
    // runs.
    SetCounterFromLitres(m_litreTotal + v);
    Changed();
}

void TPump::SetPrc(long double v)
{
    m_prc = v;
    m_priceText = LcdText(DecimalsFormat(m_virgPu), v);
    Changed();
}

void TPump::SetFator(long double v)
{
    m_fator = v;
    Changed();
}

void TPump::SetEmErro(bool v)
{
    // An unchanged value returns early. Entering error revokes authorization; leaving it passes
    // true to SetLiberada.
    if (v == m_emErro) return;
    m_emErro = v;
    SetLiberada(!v);
}

void TPump::SetControlarDuracaoAbas(bool v)
{
    m_controlarDuracaoAbas = v;
    Changed();
}

void TPump::RestoreTotals(double litreTotal, double amountTotal, uint32_t counter)
{
    m_litreTotal = litreTotal;
    m_amountTotal = amountTotal;
    // Goes through CounterOf, so a saved counter above the limit is wrapped.
    m_counter = CounterOf(counter);
    Changed();
}

void TPump::RestoreTexts(const std::string& value, const std::string& litres, const std::string& millions)
{
    m_valueText = value;
    m_litreText = litres;
    m_millionsText = millions;
    Changed();
}

// The counter shows the totalizer's hundredths in its six digits; what lies above them is the
// millions display's business.
void TPump::SetCounterFromLitres(long double litreTotal) { m_counter = CounterOf(std::nearbyint(litreTotal * 100)); }

// Clears the flags directly, so unlike SetLiberada(false) it also blocks a pump in mode "A".
void TPump::Block()
{
    m_liberada = false;
    m_flowEnabled = false;
    Changed();
}

void TPump::SetNozzle(bool lifted)
{
    // Flow follows the nozzle only for a released pump. Lifting clears value and litres and
    // records the starting counter. Putting the nozzle down adds to the totals, and queues a
    // record only if litres were drawn.
    m_nozzleLifted = lifted;
    if (m_liberada) m_flowEnabled = lifted;
    if (lifted) {
        SetVlr(0);
        SetLts(0);
        FlowStart = 0;
        StartOdometer = m_counter;
    } else {
        AddToTotals();
        if (m_lts > 0) QueueFinished();
    }
    m_flowAnchorMs = -1;
    if (!m_flowEnabled) {
        m_flowing = false;
        // A controlled pump needs a new authorization for each fuelling.
        if (m_modo == "C") SetLiberada(false);
    }
    Changed();
}

void TPump::SetFlowing(bool flowing)
{
    // Starting needs flow enabled; stopping is always accepted.
    if (flowing && !m_flowEnabled) return;
    m_flowing = flowing;
    // A pause is not made up when the flow starts again.
    m_flowAnchorMs = -1;
    Changed();
}

void TPump::AddToTotals()
{
    m_amountTotal += static_cast<double>(m_vlr);
    m_litreTotal += static_cast<double>(m_lts);
    SetCounterFromLitres(m_litreTotal);
    // Traced: StartOdometer 999950 formats as "999950.00" (9 characters). A wrapped counter of 30
    // gives 0.30, "0.30" (4 characters). Both tests hold, so the digit advances.
    if (m_counter < StartOdometer &&
        TwoDecimalTextLength(StartOdometer) - TwoDecimalTextLength(m_counter / 100.0L) > 0) {
        // One digit: past 9 it rolls over to 0 like the next wheel of a mechanical counter.
        m_millionsText = platform::IntToStr((MillionsNumber(m_millionsText) + 1) % 10);
    }
}

void TPump::QueueFinished()
{
    const platform::TDateTime now = platform::Now();
    auto record = std::make_unique<qel::TAbastecimento>();
    record->Status = 'o';
    // SlotIndex and Number are placeholders here; StoreFuelling writes the slot's own values.
    record->SlotIndex = 1;
    record->State = 'a';
    record->Number = 1;
    record->Nozzle = PumpNumber;
    record->EndTime = now;
    record->PriceDecimals = static_cast<uint8_t>(m_virgPu);
    record->LitreDecimals = static_cast<uint8_t>(m_virgLt);
    record->Price = static_cast<double>(m_prc);
    record->Litres = static_cast<double>(m_lts);
    record->Amount = static_cast<double>(m_vlr);
    record->LitresTotal = m_litreTotal;
    record->MillionsDigit = static_cast<uint16_t>(MillionsNumber(m_millionsText));
    record->Duration = m_controlarDuracaoAbas ? now - FlowStart : 0;
    Finished.push_back(std::move(record));
}

void TPump::HangUp() { SetNozzle(false); }

void TPump::FuelTimerTick()
{
    if (m_flowing) {
        const TQuietChanges quiet(*this);
        if (FlowStart == 0) FlowStart = platform::Now();
        SetLts(m_lts + m_quantidadeIncremento);
        // The value is the litres times the price, rounded or cut to two decimals. Example for the
        // value preset: price 5 with preset 10 sets litres to 2. HangUp's own announcement is
        // silenced by the quiet scope.
        const long double amount = m_lts * m_prc;
        SetVlr(m_arredonda ? qel::RoundValue(2, amount) : qel::TruncateValue(2, amount));
        if (m_presetValor > 0 && m_presetValor <= m_vlr) {
            SetVlr(m_presetValor);
            SetLts(m_presetValor / m_prc);
            m_presetValor = 0;
            HangUp();
        }
        if (m_presetLitro > 0 && m_presetLitro <= m_lts) {
            const long double preset = m_presetLitro;
            m_presetLitro = 0;
            // When the value preset has just ended this fuelling, a second hang-up would count it
            // twice: the reached litre preset is only used up.
            if (m_nozzleLifted) {
                SetLts(preset);
                SetVlr(preset * m_prc);
                HangUp();
            }
        }
    }
    // Announces even when nothing flowed.
    Changed();
}

void TPump::FlowTimerTick(int64_t nowMs)
{
    // A stopped pump gets one plain tick, which only announces.
    if (!m_flowing) {
        FuelTimerTick();
        return;
    }
    if (m_flowAnchorMs < 0) {
        m_flowAnchorMs = nowMs;
        m_flowSteps = 0;
    }
    // Steps due since the anchor, counting the first at once. With anchor 0, nowMs 2.5 ticks and 1
    // step done, due is 3 and 2 steps run. At least one step runs per call, and the loop ends
    // early if a preset hangs up.
    const int64_t due = 1 + (nowMs - m_flowAnchorMs) / kTickMs;
    const int64_t steps = std::max<int64_t>(1, due - m_flowSteps);
    {
        const TQuietChanges quiet(*this);  // steps made up late are shown together
        for (int64_t i = 0; i < steps && m_flowing; ++i) {
            FuelTimerTick();
            ++m_flowSteps;
        }
    }
    Changed();
}

bool TPump::SetLitreTotal(double litres)
{
    // Refuses non-finite, negative or unchanged totals; the result tells whether anything changed.
    if (!std::isfinite(litres) || litres < 0 || litres == m_litreTotal) return false;
    m_litreTotal = litres;
    // Cut towards zero, read to the millionth first so that 0.29 is 29 hundredths, not 28.
    m_counter = CounterOf(std::trunc(std::nearbyint(static_cast<long double>(litres) * 1e8L) / 1e6L));
    Changed();
    return true;
}

// ---- the forecourt ---------------------------------------------------------------------------

TForecourt::TForecourt(qel::TQelConfig& config) : Config(config)
{
    // Pumps are numbered 1..PumpCount. Slots start in state 'x', so UnreadCount begins at 0.
    for (int n = 1; n <= PumpCount; ++n) Bombas[n - 1].PumpNumber = n;
    for (qel::TAbastecimento& slot : Abastecimentos) slot.State = 'x';
}

// Any number outside 1..PumpCount gives nullptr.
TPump* TForecourt::Pump(int number) { return number >= 1 && number <= PumpCount ? &Bombas[number - 1] : nullptr; }

const TPump* TForecourt::Pump(int number) const
{
    return number >= 1 && number <= PumpCount ? &Bombas[number - 1] : nullptr;
}

qel::TAbastecimento* TForecourt::Abastecimento(int slot)
{
    return slot >= 1 && slot <= SlotCount ? &Abastecimentos[slot - 1] : nullptr;
}

int TForecourt::UnreadCount() const
{
    int count = 0;
    for (const qel::TAbastecimento& slot : Abastecimentos) count += slot.State == 'a';
    return count;
}

double TForecourt::SimulatedClock() const { return platform::Now() + ClockOffset; }

void TForecourt::ApplyFlowOptions()
{
    for (TPump& pump : Bombas) {
        pump.SetQuantidadeIncremento(Options.IntervalosMaiores ? kLargeIncrement : TPump::kIncrement);
        pump.SetControlarDuracaoAbas(Options.EncDur);
    }
}

void TForecourt::SetDisplayText(const std::string& text)
{
    m_displayText = text;
    if (OnDisplay) OnDisplay();
}

void TForecourt::SetLightnessLevel(int level)
{
    m_lightnessLevel = level;
    if (OnDisplay) OnDisplay();
}

void TForecourt::MoveFinishedFuellings(const std::function<void(int)>& moved)
{
    // Moves at most one record per pump per call, in pump order, and passes each moved pump's
    // number to the callback.
    for (TPump& pump : Bombas) {
        if (pump.Finished.empty()) continue;
        StoreFuelling(pump, *pump.Finished.front());
        pump.Finished.pop_front();
        if (moved) moved(pump.PumpNumber);
    }
}

void TForecourt::StoreFuelling(TPump& pump, const qel::TAbastecimento& finished)
{
    ++FuellingCounter;
    // RingIndex cycles 1..SlotCount and overwrites the slot whatever its state, an unread one
    // included.
    if (++RingIndex > SlotCount) RingIndex = 1;
    // Overwritten in place: fields not named here keep the slot's previous use.
    qel::TAbastecimento& slot = Abastecimentos[RingIndex - 1];
    slot.Status = 'o';
    slot.SlotIndex = RingIndex;
    slot.State = 'a';
    slot.Number = FuellingCounter;
    slot.Nozzle = finished.Nozzle;
    slot.EndTime = finished.EndTime;
    slot.PriceDecimals = finished.PriceDecimals;
    slot.LitreDecimals = finished.LitreDecimals;
    slot.Price = finished.Price;
    slot.Amount = finished.Amount;
    slot.LitresTotal = finished.LitresTotal;
    // With Options.Litros, litres are divided by kLitreDivisor.
    slot.Litres = Options.Litros ? finished.Litres / kLitreDivisor : finished.Litres;
    // A pump's identification serves one fuelling and is then cleared. Without one, the tag is
    // "ABCD" and the nozzle in four digits: nozzle 7 gives "ABCD0007".
    if (!pump.Identificador().empty()) {
        slot.Ident.Tag = pump.Identificador().substr(0, 8);
        pump.SetIdentificador("");
    } else {
        slot.Ident.Tag = "ABCD" + qel::ZeroPadNumber(4, 0, finished.Nozzle);
    }
    slot.MillionsDigit = finished.MillionsDigit;
    slot.Duration = Options.EncDur ? finished.Duration : 0;
}

}  // namespace app
