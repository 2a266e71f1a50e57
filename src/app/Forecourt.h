// The simulated forecourt without any widget: the twelve nozzles with their modes, releases,
// flows, presets and totals, the 100-slot fuelling ring, the simulated clock, the options the
// fuelling table follows and the previous reply payload. The command handlers are functions of it;
// the simulator window and the pump panels show it and drive it.
#pragma once

#include "platform/DateUtils.h"
#include "qel/uQelClass_records.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace qel {
class TQelConfig;
}

namespace app {

// One nozzle. Every change ends with OnChange, so that a panel repaints what it shows.
class TPump {
public:
    static constexpr double kIncrement = 0.034;  // litres per 50 ms tick
    static constexpr int kTickMs = 50;
    static constexpr uint32_t kCounterLimit = 999999;  // six counter digits

    TPump();

    bool Arredonda() const { return m_arredonda; }
    void SetArredonda(bool v) { m_arredonda = v; }
    char Status() const;
    const std::string& Modo() const { return m_modo; }
    void SetModo(const std::string& v);
    bool Liberada() const { return m_liberada; }
    void SetLiberada(bool v);
    long double Vlr() const { return m_vlr; }
    void SetVlr(long double v);
    long double Lts() const { return m_lts; }
    void SetLts(long double v);
    long double Prc() const { return m_prc; }
    void SetPrc(long double v);
    long double PresetValor() const { return m_presetValor; }
    void SetPresetValor(long double v) { m_presetValor = v; }
    long double PresetLitro() const { return m_presetLitro; }
    void SetPresetLitro(long double v) { m_presetLitro = v; }
    int VirgPu() const { return m_virgPu; }
    void SetVirgPu(int v) { m_virgPu = v; }
    int VirgLt() const { return m_virgLt; }
    void SetVirgLt(int v) { m_virgLt = v; }
    long double Fator() const { return m_fator; }
    void SetFator(long double v);
    bool EmErro() const { return m_emErro; }
    void SetEmErro(bool v);  // "Simular Erro": the release follows
    const std::string& Identificador() const { return m_identificador; }
    void SetIdentificador(const std::string& v) { m_identificador = v; }
    double QuantidadeIncremento() const { return m_quantidadeIncremento; }
    void SetQuantidadeIncremento(double v) { m_quantidadeIncremento = v; }
    bool ControlarDuracaoAbas() const { return m_controlarDuracaoAbas; }
    void SetControlarDuracaoAbas(bool v);

    // "Bc" down, "Ab" down, "Ab" usable.
    bool NozzleLifted() const { return m_nozzleLifted; }
    bool Flowing() const { return m_flowing; }
    bool FlowEnabled() const { return m_flowEnabled; }

    // Totalizers: litres and money as the edits hold them, the counter's hundredths and the
    // millions display's text.
    double LitreTotal() const { return m_litreTotal; }
    double AmountTotal() const { return m_amountTotal; }
    uint32_t Counter() const { return m_counter; }
    const std::string& MillionsText() const { return m_millionsText; }
    // Display texts; restored settings show old texts while Vlr and Lts are 0.
    const std::string& ValueText() const { return m_valueText; }
    const std::string& LitreText() const { return m_litreText; }
    const std::string& PriceText() const { return m_priceText; }

    // Restores stored values as they were saved.
    void RestoreTotals(double litreTotal, double amountTotal, uint32_t counter);
    void RestoreTexts(const std::string& value, const std::string& litres, const std::string& millions);

    void Block();                     // release withdrawn directly (B, and Z with "B")
    void SetNozzle(bool lifted);      // "Bc" toggled
    void SetFlowing(bool flowing);    // "Ab" toggled; ignored while "Ab" is not usable
    void FuelTimerTick();             // one 50 ms step of fuel
    // The flow timer's tick: the steps due since the flow began on the monotonic clock (`nowMs`),
    // at least one, so that a late or missed tick is made up.
    void FlowTimerTick(int64_t nowMs);
    // The totalizer dialog's answer: the litre total and the counter, cut towards zero.
    bool SetLitreTotal(double litres);

    platform::TDateTime FlowStart = 0;
    uint32_t StartOdometer = 0;
    int PumpNumber = 0;
    std::deque<std::unique_ptr<qel::TAbastecimento>> Finished;  // oldest first

    std::function<void()> OnChange;

private:
    struct TQuietChanges;

    void Changed() const;
    void SetCounterFromLitres(long double litreTotal);
    void AddToTotals();
    void QueueFinished();
    void HangUp();

    bool m_arredonda = false;
    std::string m_modo;
    bool m_liberada = false;
    long double m_vlr = 0, m_lts = 0, m_prc = 0;
    long double m_presetValor = 0, m_presetLitro = 0;
    int m_virgPu = 3, m_virgLt = 3;
    long double m_fator = 0;
    bool m_emErro = false;
    std::string m_identificador;
    double m_quantidadeIncremento = kIncrement;
    bool m_controlarDuracaoAbas = false;
    bool m_nozzleLifted = false, m_flowing = false, m_flowEnabled = false;
    double m_litreTotal = 0, m_amountTotal = 0;
    uint32_t m_counter = 0;
    std::string m_millionsText = "0", m_valueText, m_litreText, m_priceText;
    // Steps of the current flow, counted from its first tick on the monotonic clock.
    int64_t m_flowAnchorMs = -1;
    int64_t m_flowSteps = 0;
    int m_quietChanges = 0;  // above 0: changes wait for the Changed() that ends the step
};

// The length of x formatted with "#0.00".
int TwoDecimalTextLength(long double x);

// The options the fuelling table and the pumps follow.
struct TForecourtOptions {
    bool IntervalosMaiores = false;  // "Intervalos maiores"
    bool Litros = false;             // "Litros / 2.5"
    bool EncDur = false;             // "Firmware com casa do milhão e duração do abastecimento"
};

class TForecourt {
public:
    static constexpr int PumpCount = 12;
    static constexpr int SlotCount = 100;
    static constexpr double kLargeIncrement = 2.034;
    static constexpr double kLargeIncrementMark = 0.035;  // a stored increment above: large
    static constexpr double kLitreDivisor = 2.4982;       // "Litros / 2.5" divides by this

    explicit TForecourt(qel::TQelConfig& config);

    // Pump 1..12 and slot 1..100; nullptr outside.
    TPump* Pump(int number);
    const TPump* Pump(int number) const;
    qel::TAbastecimento* Abastecimento(int slot);
    int UnreadCount() const;
    double SimulatedClock() const;  // local time plus the clock offset

    // Increment and duration control of every pump from the options.
    void ApplyFlowOptions();
    // Moves at most one finished fuelling per pump into the ring; calls `moved` with each pump number.
    void MoveFinishedFuellings(const std::function<void(int)>& moved);

    // "M": the text shown; "Y": the header's lightness level. Both tell OnDisplay.
    const std::string& DisplayText() const { return m_displayText; }
    void SetDisplayText(const std::string& text);
    int LightnessLevel() const { return m_lightnessLevel; }
    void SetLightnessLevel(int level);
    std::function<void()> OnDisplay;

    qel::TQelConfig& Config;
    std::array<TPump, PumpCount> Bombas;
    std::array<qel::TAbastecimento, SlotCount> Abastecimentos;
    int32_t RingIndex = 0;
    int32_t FuellingCounter = 0;
    double ClockOffset = 0;  // days
    TForecourtOptions Options;
    std::string ReplyPayload = "x";  // the previous reply's payload

private:
    void StoreFuelling(TPump& pump, const qel::TAbastecimento& finished);

    std::string m_displayText = "0";
    int m_lightnessLevel = 25;
};

// The monotonic clock in ms that flows follow; tests set their own while the guard lives.
int64_t MonotonicMs();
class ScopedMonotonicClock {
public:
    explicit ScopedMonotonicClock(std::function<int64_t()> clock);
    ~ScopedMonotonicClock();
    ScopedMonotonicClock(const ScopedMonotonicClock&) = delete;
    ScopedMonotonicClock& operator=(const ScopedMonotonicClock&) = delete;

private:
    std::function<int64_t()> m_saved;
};

}  // namespace app
