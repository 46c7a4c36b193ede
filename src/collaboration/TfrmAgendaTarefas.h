#pragma once

#include "forms/TfrmCadastroPadrao.h"

#include <QHash>

class QGroupBox;
class QLabel;
class QPushButton;

namespace platform::data {
class DataSet;
}

namespace platform::widgets {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
} // namespace platform::widgets

// "Agenda de Tarefas": the suite's shared tasks. A task is addressed to one user
// or to every user of the departments it names, is brought up on its warning
// day, and records who created, started and concluded it. Starting, concluding
// and the three cancels change the record only: the user saves (or cancels) with
// the main window's commands.
class TfrmAgendaTarefas : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmAgendaTarefas(QWidget* parent = nullptr);
    ~TfrmAgendaTarefas() override;

    void FormShow() override;
    void FormActivate() override;
    void dsPadraoStateChange() override;

    // The form's own persons list ("Ref. à Pessoa:").
    platform::data::DataSet* qryPessoa;
    // The commercial document of the current task.
    platform::data::DataSet* qryDocumento;

    platform::widgets::DBEdit *dbeCriacao, *dbeUsuarioCriacao, *dbeAssunto, *dbeInicio, *dbeUsuarioInicio, *dbeConclusao,
        *dbeUsuarioConclusao;
    platform::widgets::DBLookupComboBox *lkPessoa, *lkUsuarioAviso;
    platform::widgets::DBMemo* dbmDetalhe;
    QGroupBox* gbDepartamentos;
    platform::widgets::DBCheckBox *dbcComercial, *dbcOperacional, *dbcAdministrativo, *dbcFinanceiro, *dbcCompras;
    platform::widgets::DBDateEdit* dbdAviso;
    QGroupBox* gbDocumento;
    QLabel *lblOperacao, *lblDocumento, *lblEmissao;
    platform::widgets::DBGrid* DBGrid1;
    QPushButton *BtnTarefaIniciada, *BtnTarefaConcluida, *BtnCancelarInicio, *BtnCancelarConclusao, *btnCancelarAviso,
        *BtnTarefaPendente, *BtnPendentesDepto, *BtnTodasPendentes, *btnFechar;

    // The three lists; the department's takes the user as its parameter usuario.
    static QString SqlMinhasPendentes(int usuario);
    static QString SqlPendentesDepartamento();
    static QString SqlTodasPendentes();

    void BtnTarefaIniciadaClick();
    void BtnTarefaConcluidaClick();
    void BtnCancelarInicioClick();
    void BtnCancelarConclusaoClick();
    void btnCancelarAvisoClick();
    void BtnTarefaPendenteClick();
    void BtnPendentesDeptoClick();
    void BtnTodasPendentesClick();

    // The buttons of the current task, within the group's rights.
    void HabilitaBotoes();
    // The commercial document box of the current task.
    void MostraDocumento();

private:
    // Puts the current task into edit when it is browsing; false when there is none.
    bool Edicao();
    bool TemTarefa() const;
    void AbreLista(const QString& sql, bool comUsuario);
    void ReabreListas();
    void Habilita(QWidget* controle, bool regra);
    void LimpaOperacaoSemPessoa();
    bool mostrando_ = false;
    QHash<QWidget*, bool> direitos_;
};

extern TfrmAgendaTarefas* frmAgendaTarefas;
