// TSimBomba: the panel of one simulated dispenser nozzle. It shows the nozzle's state (TPump) on
// LCD displays for value, litres and price, a rolling litre totalizer, totalizer edits and the
// status colour, and drives it with the "Bc" (nozzle) and "Ab" (flow) toggle buttons, "Simular
// Erro", the totalizer dialog and the 50 ms fuelling timer.
#pragma once

#include "app/Forecourt.h"

#include <QFrame>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;

namespace widgets {
class TZimCurrencyEdit;
class TLCD99;
class TOdometer;
}  // namespace widgets
namespace qel {
class TAbastecimento;
}  // namespace qel

namespace app {

class TSimBomba : public QFrame {
    Q_OBJECT

public:
    // Shows and drives `model`; without one the panel keeps a nozzle of its own.
    explicit TSimBomba(QWidget* owner, TPump* model = nullptr);
    ~TSimBomba() override;

    TPump& Model() { return *m_model; }
    const TPump& Model() const { return *m_model; }

    // Published properties: the nozzle's.
    bool Arredonda() const { return m_model->Arredonda(); }
    void SetArredonda(bool v) { m_model->SetArredonda(v); }
    std::string Status() const { return std::string(1, m_model->Status()); }
    const std::string& Modo() const { return m_model->Modo(); }
    void SetModo(const std::string& v) { m_model->SetModo(v); }
    bool Liberada() const { return m_model->Liberada(); }
    void SetLiberada(bool v) { m_model->SetLiberada(v); }
    long double Vlr() const { return m_model->Vlr(); }
    void SetVlr(long double v) { m_model->SetVlr(v); }
    long double Lts() const { return m_model->Lts(); }
    void SetLts(long double v) { m_model->SetLts(v); }
    long double Prc() const { return m_model->Prc(); }
    void SetPrc(long double v) { m_model->SetPrc(v); }
    long double PresetValor() const { return m_model->PresetValor(); }
    void SetPresetValor(long double v) { m_model->SetPresetValor(v); }
    long double PresetLitro() const { return m_model->PresetLitro(); }
    void SetPresetLitro(long double v) { m_model->SetPresetLitro(v); }
    int VirgPu() const { return m_model->VirgPu(); }
    void SetVirgPu(int v) { m_model->SetVirgPu(v); }
    int VirgLt() const { return m_model->VirgLt(); }
    void SetVirgLt(int v) { m_model->SetVirgLt(v); }
    long double Fator() const { return m_model->Fator(); }
    void SetFator(long double v) { m_model->SetFator(v); }
    bool EmErro() const { return m_model->EmErro(); }
    void SetEmErro(bool v) { m_model->SetEmErro(v); }
    const std::string& Identificador() const { return m_model->Identificador(); }
    void SetIdentificador(const std::string& v) { m_model->SetIdentificador(v); }
    double QuantidadeIncremento() const { return m_model->QuantidadeIncremento(); }
    void SetQuantidadeIncremento(double v) { m_model->SetQuantidadeIncremento(v); }
    bool ControlarDuracaoAbas() const { return m_model->ControlarDuracaoAbas(); }
    void SetControlarDuracaoAbas(bool v) { m_model->SetControlarDuracaoAbas(v); }

    // Operations.
    void Block() { m_model->Block(); }
    void NozzleClick();           // after "Bc" toggled
    void FuelTimerTick();         // one 50 ms fuelling step
    void ErrorBoxClick();         // after "Simular Erro" toggled
    void DisplayPanelDblClick();  // the totalizer dialog
    // Stops showing and driving the nozzle, which is about to go; the panel only waits to be freed.
    void Detach();

    std::deque<std::unique_ptr<qel::TAbastecimento>>& Finished() { return m_model->Finished; }

    // Child controls (owned through Qt parents).
    QFrame* DisplayPanel = nullptr;
    widgets::TLCD99* ValueLcd = nullptr;
    widgets::TLCD99* LitreLcd = nullptr;
    widgets::TLCD99* PriceLcd = nullptr;
    widgets::TLCD99* MillionsLcd = nullptr;
    widgets::TOdometer* TotalOdometer = nullptr;
    QFrame* BottomPanel = nullptr;
    widgets::TZimCurrencyEdit* LitreTotalEdit = nullptr;
    widgets::TZimCurrencyEdit* AmountTotalEdit = nullptr;
    widgets::TZimCurrencyEdit* FactorEdit = nullptr;
    QToolButton* NozzleButton = nullptr;  // "Bc"
    QToolButton* FlowButton = nullptr;    // "Ab"
    QTimer* FlowTimer = nullptr;
    QLabel* NumberLabel = nullptr;
    QCheckBox* ErrorBox = nullptr;  // "Simular Erro"

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutChildren();  // the aligned children follow the panel's size
    void ShowModel();       // every control from the nozzle's state
    // For the next step of the shared tick clock, at least half a tick after `now`.
    void StartFlowTimer(int64_t now = MonotonicMs());
    void FlowStep(int64_t now);  // the tick of a step that has come

    std::unique_ptr<TPump> m_ownModel;
    TPump* m_model = nullptr;
    int64_t m_stepDueMs = 0;  // the step the flow timer waits for, on the monotonic clock
};

}  // namespace app
