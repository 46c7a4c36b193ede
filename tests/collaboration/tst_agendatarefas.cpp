// Task agenda on real databases: a new task and the refusal of one that warns
// nobody, the three pending lists, start and conclusion with their cancels, the
// buttons by creator and by right, the commercial document box, another
// workstation starting the same task (embedded and through the test server),
// and a task kept while the user is on another screen.
#include "support/JanelaDeTeste.h"
#include "support/TestServer.h"

#include "collaboration/TfrmAgendaTarefas.h"
#include "common/Relogio.h"
#include "db/SchemaInstaller.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmErroSistema.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::widgets::RecordingMessages;

namespace {

// Refusal text raised through a message box when a task names neither a department nor a user to
// warn; tests compare the whole list of recorded messages against it, so a second identical
// refusal would also show up.
const QString SemAviso = "Indique os Departamentos Interessados ou Usuário para Avisar";
// Fixed moment fed to the screen's clock in initTestCase. Each creation, start and conclusion
// stamp checked below comes from it: the edits show "14/03/2026 09:26" while the rows store
// '14.03.2026 09:26:53' with seconds.
const QDateTime Relogio(QDate(2026, 3, 14), QTime(9, 26, 53));

} // namespace

// Each slot runs on the shared main window: init empties TAB_TAREFA and cleanup drops unsaved
// edits and closes every subwindow, so a test starts with no tasks and reopens the agenda itself
// through abre.
class TestAgendaTarefas : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos; // what the warning window showed

    // These helpers run SQL through the fixture rather than the screen's dataset. The checks rely
    // on this to see only what the screen saved, e.g. DH_CONCLUSAO still null before SalvaRegistro
    // in conclusaoTiraDasListas.
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    QString texto(const QString& sql) { return fx->valueElsewhere(sql).toString(); }
    // Used with count(*) queries, so results are compared as qint64.
    qint64 conta(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }

    // A task created by `criador` on 10/03/2026 08:00. `deptos`: the five flags in the
    // order comercial, operacional, administrativo, financeiro, compras ("NNNSN").
    // `avisar` 0: no user (the departments). `aviso`: the warning day.
    void tarefa(int id, int criador, const QString& assunto, const QString& deptos, int avisar, const QString& aviso,
                bool concluida = false, int documento = 0)
    {
        // Each flag character becomes a quoted literal, so "NNNSN" yields 'N', 'N', 'N', 'S', 'N'
        // for the five ST_ columns in that order.
        QStringList f;
        for (QChar c : deptos)
            f << QString("'%1'").arg(c);
        // avisar 0 stores a null ID_USUARIO_AVISO. concluida stamps DH_CONCLUSAO at 12.03.2026
        // 17:00 with the creator as concluder. documento 0 leaves ID_NF_COMERCIO null. aviso goes
        // in verbatim inside quotes, so it must be a dd.mm.yyyy literal.
        outra(QString("insert into TAB_TAREFA (ID_TAREFA, ID_USUARIO_CRIACAO, DH_CRIACAO, DS_TAREFA, ST_COMERCIAL, ST_OPERACIONAL,"
                      " ST_ADMINISTRATIVO, ST_FINANCEIRO, ST_COMPRAS, ID_USUARIO_AVISO, DT_AVISO, DH_CONCLUSAO, ID_USUARIO_CONCLUSAO,"
                      " ID_NF_COMERCIO) values (%1, %2, '10.03.2026 08:00:00', %3, %4, %5, '%6', %7, %8, %9)")
                  .arg(id)
                  .arg(criador)
                  .arg(platform::db::quoted(assunto), f.join(", "), avisar ? QString::number(avisar) : QString("null"), aviso,
                       concluida ? QString("'12.03.2026 17:00:00'") : QString("null"), concluida ? QString::number(criador) : QString("null"),
                       documento ? QString::number(documento) : QString("null")));
    }
    // Returns the active subwindow's form, or nullptr when there is none or it holds another form.
    // When the agenda is already open, the same instance comes back, which
    // ativacaoMantemTarefaEmEdicao checks.
    TfrmAgendaTarefas* abre(int usuario)
    {
        // The session user is set before the menu runs, so the screen's lists and the creator and
        // start stamps use it.
        sessao.codusuario = usuario;
        w->ExecutaMenu("AgendadeTarefas1Click");
        QCoreApplication::processEvents();
        return w->mdi->activeSubWindow() ? qobject_cast<TfrmAgendaTarefas*>(w->mdi->activeSubWindow()->widget()) : nullptr;
    }
    // Every state, field and list assertion reads this dataset from the data module.
    DataSet* ds() { return dm->IBQ_AgendaTarefas; }
    void clica(QPushButton* b)
    {
        // Qt ignores a click on a disabled button, so the check makes a disabled button fail the
        // test instead of passing silently.
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        // Lets queued slots run before the caller asserts on fields, labels or button states.
        QCoreApplication::processEvents();
    }
    QList<int> ids()
    {
        QList<int> r;
        // Walks the whole dataset in its own order, so list expectations also check the SQL's
        // ordering; the cursor goes back to the first row afterwards.
        for (ds()->first(); !ds()->eof(); ds()->next())
            r << int(ds()->fieldByName("ID_TAREFA").asInteger());
        ds()->first();
        return r;
    }
    void vaiPara(int id)
    {
        // Fails when the id is not in the current list; processEvents then lets the record-change
        // handlers refresh labels and buttons.
        QVERIFY(ds()->locate("ID_TAREFA", {id}));
        QCoreApplication::processEvents();
    }
    void incluir()
    {
        // Inserts through the main window's toolbar handler, as the user would, not by calling the
        // form directly.
        w->Executa([this] { w->bttIncluirClick(); });
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        montaJanela(QSize(1100, 800));
        // The warning window is shown, its text recorded and the window closed at once, so no
        // modal dialog stops the run; the hook is removed in cleanupTestCase.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.mmErro->toPlainText();
            f.close();
        };
        DefineRelogio([] { return Relogio; });
        // Values follow the column list; the last five are departments. Users 1 and 2 are in
        // Financeiro and user 3 is in Compras, which decides the departmental lists in listas.
        const char* usuarios[] = {"(1, -1, 'Ana Souza', 'ANA', 'N', 'N', 'N', 'S', 'N')",
                                  "(2, -1, 'Bruno Lima', 'BRUNO', 'N', 'N', 'N', 'S', 'N')",
                                  "(3, -1, 'Carla Dias', 'CARLA', 'N', 'N', 'N', 'N', 'S')"};
        for (const char* u : usuarios)
            outra(QString("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO, ST_COMERCIAL, ST_OPERACIONAL,"
                          " ST_ADMINISTRATIVO, ST_FINANCEIRO, ST_COMPRA) values ")
                  + u);
        // Person 7 for the person lookup, which shows NM_PESQUISA ("BETA TRANSPORTES") rather than
        // NM_PESSOA.
        outra("insert into CAD_PESSOA (ID_PESSOA, NM_PESSOA, NM_PESQUISA) values (7, 'Transportes Beta Ltda', 'BETA TRANSPORTES')");
        liberaBotoes("AgendadeTarefas1Click", "frmAgendaTarefas");
    }
    void init()
    {
        avisos.clear();
        // Only tasks are cleared between tests. Users, person 7 and grants persist, so tests that
        // add other rows delete or restore them at their end.
        outra("delete from TAB_TAREFA");
    }
    void cleanup()
    {
        // What a test left unsaved is dropped, so the screen closes without asking.
        if (ds()->isEditing())
            ds()->cancel();
        // isActive keeps cancelUpdates off a dataset that was never opened, as when a test fails
        // before the screen opens.
        if (ds()->isActive())
            ds()->cancelUpdates();
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            s->close();
        QCoreApplication::processEvents();
        // inicioECancelamentos switches to user 2 mid-test, so the user is reset here.
        sessao.codusuario = 1;
    }
    void cleanupTestCase()
    {
        // Hooks from initTestCase are undone in reverse order before the window is torn down.
        TfrmClassePrincipal::mostraAviso = nullptr;
        DefineRelogio(nullptr);
        desmontaJanela();
    }

    // ------------------------------------------------------------ a new task

    void novaTarefaDoFinanceiro()
    {
        // Records every message box raised while it is in scope; isEmpty proves the save raised
        // none.
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        // Shown without a person reference: no operation.
        QCOMPARE(t->lblOperacao->text(), QString());
        // A new record comes with defaults: creation stamp from the fixed clock to the minute,
        // creator named from session user 1, warning date today, no department, no user and no
        // person.
        incluir();
        QCOMPARE(ds()->state(), DataSetState::Insert);
        QCOMPARE(t->dbeCriacao->text(), QString("14/03/2026 09:26"));
        QCOMPARE(t->dbeUsuarioCriacao->text(), QString("Ana Souza"));
        QCOMPARE(t->dbdAviso->date(), Relogio.date());
        for (auto* c : {t->dbcComercial, t->dbcOperacional, t->dbcAdministrativo, t->dbcFinanceiro, t->dbcCompras})
            QVERIFY(!c->isChecked());
        QCOMPARE(t->lkUsuarioAviso->placeholderText(), QString("<Todos os Usuários dos Departamentos Interessados>"));
        QVERIFY(t->lkUsuarioAviso->keyValue().isNull());
        QCOMPARE(t->lkPessoa->currentText(), QString("<Nenhuma>"));
        QVERIFY(t->BtnTarefaIniciada->isEnabled());
        QVERIFY(t->BtnCancelarInicio->isEnabled());

        // A user chosen and then the whole department again: no user is stored.
        t->lkUsuarioAviso->setKeyValue(2);
        QCOMPARE(ds()->fieldByName("ID_USUARIO_AVISO").asInteger(), qint64(2));
        QCOMPARE(t->lkUsuarioAviso->itemText(0), QString("<Todos os Usuários dos Departamentos Interessados>"));
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // signal is emitted by hand to run the screen's handler that clears the stored user.
        t->lkUsuarioAviso->setCurrentIndex(0);
        emit t->lkUsuarioAviso->activated(0);
        QVERIFY(ds()->fieldByName("ID_USUARIO_AVISO").isNull());
        QTest::keyClicks(t->dbeAssunto, "Cobrar duplicata vencida");
        QTest::keyClicks(t->dbmDetalhe, "Ligar ao cliente");
        // Financeiro is the only department and no user is set, which is enough to pass the
        // warning rule.
        QTest::mouseClick(t->dbcFinanceiro, Qt::LeftButton);
        QVERIFY(w->SalvaRegistro());
        QVERIFY(msgs.isEmpty());
        // One row must match every column at once. DH_CREATION carries seconds (09:26:53) and
        // DT_AVISO is the clock's date.
        QCOMPARE(conta("select count(*) from TAB_TAREFA where ID_USUARIO_CRIACAO = 1 and DT_AVISO = '14.03.2026' and ID_USUARIO_AVISO is null"
                       " and DH_CRIACAO = '14.03.2026 09:26:53' and ST_COMERCIAL = 'N' and ST_OPERACIONAL = 'N' and ST_ADMINISTRATIVO = 'N'"
                       " and ST_FINANCEIRO = 'S' and ST_COMPRAS = 'N' and DS_TAREFA = 'Cobrar duplicata vencida' and DH_INICIO is null"
                       " and DH_CONCLUSAO is null and ID_PESSOA is null"),
                 qint64(1));
        QCOMPARE(texto("select TX_DETALHE from TAB_TAREFA"), QString("Ligar ao cliente"));
        QCOMPARE(ds()->state(), DataSetState::Browse);
    }

    void tarefaSemAvisoERecusada()
    {
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        incluir();
        QTest::keyClicks(t->dbeAssunto, "Inventario de sabado");
        QTest::keyClicks(t->dbmDetalhe, "Contar o corredor B");
        t->lkPessoa->setKeyValue(7);
        // A person alone does not count as someone to warn: the save is refused by message box,
        // not the error window, and nothing reaches the table.
        QVERIFY(!w->SalvaRegistro());
        QCOMPARE(msgs.texts(), QStringList{SemAviso});
        QVERIFY(avisos.isEmpty());
        QCOMPARE(conta("select count(*) from TAB_TAREFA"), qint64(0));
        // Everything typed is still there, in edit.
        QCOMPARE(ds()->state(), DataSetState::Insert);
        QCOMPARE(t->dbeAssunto->text(), QString("Inventario de sabado"));
        QCOMPARE(t->dbmDetalhe->toPlainText(), QString("Contar o corredor B"));
        QCOMPARE(t->lkPessoa->currentText(), QString("BETA TRANSPORTES"));

        // One user to warn is enough.
        t->lkUsuarioAviso->setKeyValue(2);
        QVERIFY(w->SalvaRegistro());
        // Still only the first refusal, so the second save raised nothing new.
        QCOMPARE(msgs.texts(), QStringList{SemAviso});
        // ST_FINANCEIRO 'N' shows that a single warned user replaces the department rule.
        QCOMPARE(conta("select count(*) from TAB_TAREFA where ID_USUARIO_AVISO = 2 and ID_PESSOA = 7 and ST_FINANCEIRO = 'N'"
                       " and DS_TAREFA = 'Inventario de sabado'"),
                 qint64(1));
    }

    void assuntoObrigatorio_data()
    {
        QTest::addColumn<QString>("assunto");
        // Blank and all-space subjects both fail the required-field rule; the data rows cover
        // both.
        QTest::newRow("no subject") << "";
        QTest::newRow("a subject of blanks") << "   ";
    }
    void assuntoObrigatorio()
    {
        QFETCH(QString, assunto);
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        incluir();
        QTest::keyClicks(t->dbeAssunto, assunto);
        // Compras is checked so that only the subject rule can fail.
        QTest::mouseClick(t->dbcCompras, Qt::LeftButton);
        QVERIFY(!w->SalvaRegistro());
        // This rule reports through the system error window (avisos), unlike the warning rule,
        // which uses a message box.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains("O campo Assunto é obrigatório."), qPrintable(avisos.first()));
        QCOMPARE(conta("select count(*) from TAB_TAREFA"), qint64(0));
        QCOMPARE(ds()->state(), DataSetState::Insert);
        QVERIFY(t->dbcCompras->isChecked());
        QCOMPARE(t->dbeAssunto->text(), assunto);
    }

    void assuntoDeCinquentaCaracteres()
    {
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        incluir();
        // Sixty characters are typed and fifty are kept: the editor caps input as it is typed
        // instead of refusing on save.
        QTest::keyClicks(t->dbeAssunto, QString(60, QChar('a')));
        QCOMPARE(t->dbeAssunto->text().size(), 50);
    }

    // ------------------------------------------------------------ the lists

    void listas_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QList<int>>("esperadas");
        // Ana and Bruno are of Financeiro, Carla of Compras.
        QTest::newRow("Ana's own: not the whole department's") << 1 << "BtnTarefaPendente" << QList<int>{2};
        QTest::newRow("Ana's department, whoever it warns") << 1 << "BtnPendentesDepto" << QList<int>{5, 1, 6};
        QTest::newRow("Bruno's department") << 2 << "BtnPendentesDepto" << QList<int>{5, 1, 6};
        QTest::newRow("Carla's department") << 3 << "BtnPendentesDepto" << QList<int>{4};
        QTest::newRow("Carla's own") << 3 << "BtnTarefaPendente" << QList<int>{6};
        // Every open task, sorted by DT_AVISO 05, 11, 12, 13, 20.03. Task 6's date falls after the
        // clock's day, so a future warning date does not hide a task.
        QTest::newRow("every open task") << 3 << "BtnTodasPendentes" << QList<int>{5, 2, 1, 4, 6};
    }
    void listas()
    {
        QFETCH(int, usuario);
        QFETCH(QString, botao);
        QFETCH(QList<int>, esperadas);
        tarefa(1, 1, "Financeiro inteiro", "NNNSN", 0, "12.03.2026");
        tarefa(2, 2, "Só para a Ana", "NNNNN", 1, "11.03.2026");
        tarefa(3, 1, "Financeiro concluída", "NNNSN", 0, "01.03.2026", true);
        tarefa(4, 1, "Compras inteiro", "NNNNS", 0, "13.03.2026");
        tarefa(5, 2, "Financeiro para o Bruno", "NNNSN", 2, "05.03.2026");
        tarefa(6, 1, "Financeiro para a Carla", "NNNSN", 3, "20.03.2026");
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(usuario);
        QVERIFY(t);
        // The button is found by object name, so the data rows can choose it.
        clica(t->findChild<QPushButton*>(botao));
        QCOMPARE(ids(), esperadas);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        // The list survives the toolbar's refresh of its rows.
        w->Executa([this] { w->bttAtualizaClick(); });
        // Refreshing the rows reruns the chosen list's query instead of falling back to another
        // one.
        QCOMPARE(ids(), esperadas);
    }

    void listaSalvaATarefaPendente()
    {
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        incluir();
        QTest::keyClicks(t->dbeAssunto, "Renovar seguro");
        // Refused: the list is not replaced and the task stays as typed.
        clica(t->BtnTodasPendentes);
        QCOMPARE(msgs.texts(), QStringList{SemAviso});
        QCOMPARE(ds()->state(), DataSetState::Insert);
        QCOMPARE(t->dbeAssunto->text(), QString("Renovar seguro"));
        QCOMPARE(conta("select count(*) from TAB_TAREFA"), qint64(0));
        // Saved first, then listed.
        QTest::mouseClick(t->dbcAdministrativo, Qt::LeftButton);
        // Once Administrativo makes the task valid, the same click saves it and then loads the
        // list, still with only the earlier message.
        clica(t->BtnTodasPendentes);
        QCOMPARE(msgs.texts(), QStringList{SemAviso});
        QCOMPARE(conta("select count(*) from TAB_TAREFA where DS_TAREFA = 'Renovar seguro' and ST_ADMINISTRATIVO = 'S'"), qint64(1));
        QCOMPARE(ds()->state(), DataSetState::Browse);
        QCOMPARE(ds()->recordCount(), 1);
        // The dataset's SQL is the form's query for all pending tasks, so the list was replaced
        // only after the save.
        QCOMPARE(ds()->sql(), TfrmAgendaTarefas::SqlTodasPendentes());
    }

    void conclusaoTiraDasListas()
    {
        // Task 1 both names user 1 and flags Financeiro, so it appears in both the own list and
        // the department list.
        tarefa(1, 1, "Fechar o mês", "NNNSN", 1, "12.03.2026");
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        clica(t->BtnTarefaPendente);
        QCOMPARE(ids(), QList<int>{1});
        clica(t->BtnTarefaConcluida);
        QCOMPARE(ds()->state(), DataSetState::Edit);
        QCOMPARE(t->dbeConclusao->text(), QString("14/03/2026 09:26"));
        QCOMPARE(t->dbeUsuarioConclusao->text(), QString("Ana Souza"));
        // The conclude button turns off as soon as the stamps are filled, before any save.
        QVERIFY(!t->BtnTarefaConcluida->isEnabled());
        // Nothing is written until the user saves.
        QCOMPARE(conta("select count(*) from TAB_TAREFA where DH_CONCLUSAO is null"), qint64(1));
        QVERIFY(w->SalvaRegistro());
        QCOMPARE(conta("select count(*) from TAB_TAREFA where DH_CONCLUSAO = '14.03.2026 09:26:53' and ID_USUARIO_CONCLUSAO = 1"),
                 qint64(1));
        clica(t->BtnTarefaPendente);
        // Once concluded and saved, the task leaves the own list and the department list.
        QVERIFY(ids().isEmpty());
        clica(t->BtnPendentesDepto);
        QVERIFY(ids().isEmpty());

        // Show all, then the creator reopens it.
        w->MostraTodos();
        QCoreApplication::processEvents();
        vaiPara(1);
        // Reopening fills nothing new: both conclusion fields go empty and conclude becomes
        // available again.
        clica(t->BtnCancelarConclusao);
        QVERIFY(t->dbeConclusao->text().isEmpty());
        QVERIFY(t->dbeUsuarioConclusao->text().isEmpty());
        QVERIFY(t->BtnTarefaConcluida->isEnabled());
        QVERIFY(w->SalvaRegistro());
        QCOMPARE(conta("select count(*) from TAB_TAREFA where DH_CONCLUSAO is null and ID_USUARIO_CONCLUSAO is null"), qint64(1));
        clica(t->BtnTarefaPendente);
        QCOMPARE(ids(), QList<int>{1});
        clica(t->BtnPendentesDepto);
        QCOMPARE(ids(), QList<int>{1});
        QVERIFY(msgs.isEmpty());
    }

    void inicioECancelamentos_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QStringList>("limpos");
        QTest::newRow("Cancelar o Início") << "BtnCancelarInicio" << QStringList{"DH_INICIO", "ID_USUARIO_INICIO"};
        QTest::newRow("Cancelar a Conclusão") << "BtnCancelarConclusao" << QStringList{"DH_CONCLUSAO", "ID_USUARIO_CONCLUSAO"};
        // Each cancel button is paired with the columns it must clear; Cancelar Aviso clears only
        // the warning date.
        QTest::newRow("Cancelar Aviso") << "btnCancelarAviso" << QStringList{"DT_AVISO"};
    }
    void inicioECancelamentos()
    {
        QFETCH(QString, botao);
        QFETCH(QStringList, limpos);
        // The task is created concluded, so it is in no pending list; MostraTodos is the way to
        // reach it.
        tarefa(1, 1, "Separar amostras", "NSNNN", 0, "12.03.2026", true);
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        w->MostraTodos();
        QCoreApplication::processEvents();
        vaiPara(1);
        // Started by Bruno, then cancelled by its creator.
        sessao.codusuario = 2;
        // The start stamps the user in session at click time, so switching back to user 1 before
        // saving still stores user 2 as starter.
        clica(t->BtnTarefaIniciada);
        sessao.codusuario = 1;
        QVERIFY(!t->BtnTarefaIniciada->isEnabled());
        QCOMPARE(t->dbeInicio->text(), QString("14/03/2026 09:26"));
        QCOMPARE(t->dbeUsuarioInicio->text(), QString("Bruno Lima"));
        QVERIFY(w->SalvaRegistro());
        QCOMPARE(conta("select count(*) from TAB_TAREFA where DH_INICIO = '14.03.2026 09:26:53' and ID_USUARIO_INICIO = 2"), qint64(1));

        clica(t->findChild<QPushButton*>(botao));
        QCOMPARE(ds()->state(), DataSetState::Edit);
        for (const QString& c : limpos)
            QVERIFY2(ds()->fieldByName(c).isNull(), qPrintable(c));
        // Until saved, the cleared columns are empty only in the dataset; the table still holds
        // them.
        for (const QString& c : limpos)
            QVERIFY2(!fx->valueElsewhere("select " + c + " from TAB_TAREFA").isNull(), qPrintable(c));
        QVERIFY(w->SalvaRegistro());
        for (const QString& c : limpos)
            QVERIFY2(fx->valueElsewhere("select " + c + " from TAB_TAREFA").isNull(), qPrintable(c));
        // The department flag and subject survive the cancel, so only the listed columns change.
        QCOMPARE(conta("select count(*) from TAB_TAREFA where DS_TAREFA = 'Separar amostras' and ST_OPERACIONAL = 'S'"), qint64(1));
        QVERIFY(msgs.isEmpty());
    }

    void detalhesAlterados()
    {
        // Created by user 2 and edited by user 1, so the creator must survive another user's save.
        tarefa(1, 2, "Revisar contrato", "SNNNN", 0, "12.03.2026");
        outra("update TAB_TAREFA set TX_DETALHE = 'Cláusula 4' where ID_TAREFA = 1");
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        clica(t->BtnTodasPendentes);
        QCOMPARE(t->dbmDetalhe->toPlainText(), QString("Cláusula 4"));
        // Moves the cursor to the end so the typed text is appended to "Cláusula 4" rather than
        // put before it.
        t->dbmDetalhe->moveCursor(QTextCursor::End);
        QTest::keyClicks(t->dbmDetalhe, " e 5");
        // Every department unchecked and no user: refused, as on a new task.
        QTest::mouseClick(t->dbcComercial, Qt::LeftButton);
        QVERIFY(!w->SalvaRegistro());
        QCOMPARE(msgs.texts(), QStringList{SemAviso});
        // The refusal wrote nothing: the table still has Comercial set and the record stays in
        // edit.
        QCOMPARE(texto("select ST_COMERCIAL from TAB_TAREFA"), QString("S"));
        QCOMPARE(ds()->state(), DataSetState::Edit);
        QTest::mouseClick(t->dbcOperacional, Qt::LeftButton);
        QVERIFY(w->SalvaRegistro());
        QCOMPARE(texto("select TX_DETALHE from TAB_TAREFA"), QString("Cláusula 4 e 5"));
        QCOMPARE(conta("select count(*) from TAB_TAREFA where ST_COMERCIAL = 'N' and ST_OPERACIONAL = 'S' and ID_USUARIO_CRIACAO = 2"),
                 qint64(1));
    }

    // ------------------------------------------------------------ the buttons

    void botoesDoCriadorEDoGrupo()
    {
        // Task 1 is created by user 2 and task 2 by user 1, who opens the screen. Start and
        // conclude are offered on both, but the three cancel buttons only on the task the user
        // created.
        tarefa(1, 2, "Do Bruno", "NNNSN", 0, "12.03.2026");
        tarefa(2, 1, "Da Ana", "NNNSN", 0, "13.03.2026");
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        clica(t->BtnTodasPendentes);
        vaiPara(1);
        QVERIFY(t->BtnTarefaIniciada->isEnabled());
        QVERIFY(t->BtnTarefaConcluida->isEnabled());
        QVERIFY(!t->BtnCancelarInicio->isEnabled());
        QVERIFY(!t->BtnCancelarConclusao->isEnabled());
        QVERIFY(!t->btnCancelarAviso->isEnabled());
        vaiPara(2);
        QVERIFY(t->BtnCancelarInicio->isEnabled());
        QVERIFY(t->BtnCancelarConclusao->isEnabled());
        QVERIFY(t->btnCancelarAviso->isEnabled());
        for (QPushButton* b : {t->BtnTarefaPendente, t->BtnPendentesDepto, t->BtnTodasPendentes, t->btnFechar})
            QVERIFY(b->isEnabled());
        // A change of creator sets them again at once.
        ds()->edit();
        // Checked with no processEvents, so the buttons follow the field change at once, not
        // through the event loop.
        ds()->fieldByName("ID_USUARIO_CRIACAO").setValue(2);
        QVERIFY(!t->BtnCancelarInicio->isEnabled());
        ds()->cancel();
        QVERIFY(t->BtnCancelarInicio->isEnabled());

        // Without the group's right the task's rules leave the button off.
        const QString componente = "(select c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM"
                                   " where f.NM_FORM = 'frmAgendaTarefas' and c.NM_COMPONENTE = 'BtnTarefaIniciada')";
        // Removes the group's grant for BtnTarefaIniciada only; every other button keeps its
        // grant.
        outra("delete from SIS_EVENTO_AUTORIZADO where ID_COMPONENTE = " + componente);
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            s->close();
        QCoreApplication::processEvents();
        t = abre(1);
        QVERIFY(t);
        clica(t->BtnTodasPendentes);
        vaiPara(2);
        // Task 2 has no start and was created by the user, yet start stays off without the grant,
        // while conclude, still granted, stays on.
        QVERIFY(ds()->fieldByName("DH_INICIO").isNull());
        QVERIFY(!t->BtnTarefaIniciada->isEnabled());
        QVERIFY(t->BtnTarefaConcluida->isEnabled());
        vaiPara(1);
        QVERIFY(!t->BtnTarefaIniciada->isEnabled());
        // Puts the grant back, keyed by the negated component id, because init clears only tasks
        // and later tests need the button granted.
        outra(QString("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE) select -ID_COMPONENTE, %1,"
                      " ID_COMPONENTE from SIS_COMPONENTE where ID_COMPONENTE = %2")
                  .arg(sessao.grupousuario)
                  .arg(componente));
    }

    // ------------------------------------------------------------ the commercial document

    void documentoComercial()
    {
        // Task 1 points to document 10, task 2 to none, and task 3 to id 99, which has no row.
        outra("insert into TAB_NAT_OPERACAO (ID_NAT_OPERACAO, NM_NATUREZA_INTERNO) values (1, 'Venda de Mercadoria')");
        outra("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, DT_EMISSAO, ID_NAT_OPERACAO)"
              " values (10, '1', 4567, '09.03.2026', 1)");
        tarefa(1, 1, "Conferir nota", "NNNSN", 0, "11.03.2026", false, 10);
        tarefa(2, 1, "Sem documento", "NNNSN", 0, "12.03.2026");
        tarefa(3, 1, "Documento apagado", "NNNSN", 0, "13.03.2026", false, 99);
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        clica(t->BtnTodasPendentes);
        vaiPara(1);
        QCOMPARE(t->lblOperacao->text(), QString("Venda de Mercadoria"));
        QCOMPARE(t->lblDocumento->text(), QString("Documento: 1 4567"));
        QCOMPARE(t->lblEmissao->text(), QString("Emissão: 09/03/2026"));
        vaiPara(2);
        // Without a document the operation label is a single space, while the other two keep their
        // prefixes with nothing after them.
        QCOMPARE(t->lblOperacao->text(), QString(" "));
        QCOMPARE(t->lblDocumento->text(), QString("Documento: "));
        QCOMPARE(t->lblEmissao->text(), QString("Emissão: "));
        vaiPara(1);
        // Going back to task 1 shows the labels filling again after being blanked.
        QCOMPARE(t->lblDocumento->text(), QString("Documento: 1 4567"));
        // From the table, a double click shows the task's record.
        w->FichaClick();
        QCOMPARE(t->pc->currentIndex(), 1);
        vaiPara(3);
        // The signal is emitted directly instead of clicking a cell at screen coordinates.
        emit t->DBGrid1->doubleClicked();
        QCOMPARE(t->pc->currentIndex(), 0);
        QCOMPARE(t->dbeAssunto->text(), QString("Documento apagado"));
        QCOMPARE(t->lblOperacao->text(), QString(" "));
        QCOMPARE(t->lblDocumento->text(), QString("Documento: "));
        QCOMPARE(t->lblEmissao->text(), QString("Emissão: "));
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        // Documents and natures are removed here because init clears only TAB_TAREFA.
        outra("delete from MOV_NF_COMERCIO");
        outra("delete from TAB_NAT_OPERACAO");
    }

    // ------------------------------------------------------------ another workstation

    void doisUsuariosIniciamAMesmaTarefa()
    {
        tarefa(1, 1, "Receber carga", "NSNNN", 0, "12.03.2026");
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        clica(t->BtnTodasPendentes);
        // The screen's start is pending in edit, stamped 09:26:53, when the other attachment
        // commits its own start.
        clica(t->BtnTarefaIniciada);
        // Bruno starts it at his workstation and saves first.
        auto outraEstacao = fx->attachAgain();
        {
            // The block closes the query and transaction after commit, before the screen tries to
            // save.
            platform::db::Transaction tr(*outraEstacao);
            platform::db::Query q(tr, "update TAB_TAREFA set DH_INICIO = '14.03.2026 09:20:00', ID_USUARIO_INICIO = 2 where ID_TAREFA = 1");
            q.execute();
            tr.commit();
        }
        // The screen's save is refused with the concurrent-change message, the other start at
        // 09:20 remains, and the record stays in edit so the user can review it.
        QVERIFY(!w->SalvaRegistro());
        QCOMPARE(msgs.texts(), QStringList{"Este registro foi alterado por outro usuário. Confira os dados e salve novamente."});
        QVERIFY(avisos.isEmpty());
        // Bruno's start stands.
        QCOMPARE(conta("select count(*) from TAB_TAREFA where ID_USUARIO_INICIO = 2 and DH_INICIO = '14.03.2026 09:20:00'"), qint64(1));
        QVERIFY(ds()->isEditing());
    }

    // Both workstations attached through the server: Ana's screen and Bruno's own attachment.
    void doisUsuariosIniciamAMesmaTarefaNoServidor()
    {
        // The server is taken from the environment; without one the test is skipped, not failed.
        const TestServer srv = TestServer::fromEnvironment();
        if (!srv.available())
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        // The process id in the file name keeps parallel runs apart, and any file left by an
        // earlier run is removed before the database is created.
        const QString nome = QString("agenda_tarefas_%1.fdb").arg(QCoreApplication::applicationPid());
        QFile::remove(srv.file(nome));
        schema::createDatabase(srv.databaseName(nome), srv.options());
        platform::db::Database bruno(srv.databaseName(nome), srv.options());
        bruno.open();
        // Each statement commits in its own transaction on the second attachment, so the screen
        // sees it as another workstation's work.
        auto executa = [&](const QString& sql) {
            platform::db::Transaction tr(bruno);
            platform::db::Query::exec(tr, sql);
            tr.commit();
        };
        executa("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO) values (1, -1, 'Ana Souza', 'ANA')");
        executa("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO) values (2, -1, 'Bruno Lima', 'BRUNO')");
        executa("insert into TAB_TAREFA (ID_TAREFA, ID_USUARIO_CRIACAO, DH_CRIACAO, DS_TAREFA, ST_COMERCIAL, ST_OPERACIONAL,"
                " ST_ADMINISTRATIVO, ST_FINANCEIRO, ST_COMPRAS, DT_AVISO) values (1, 1, '10.03.2026 08:00:00', 'Receber carga',"
                " 'N', 'S', 'N', 'N', 'N', '12.03.2026')");

        // The main window on the server's database, the screen's buttons granted there.
        fechaJanela();
        // The main window and both data modules are rebuilt on the server database. The modules
        // are made after the database opens, and the global pointers are set, because ds() reads
        // the data module.
        w = std::make_unique<TfrmMenuPrincipal>();
        w->IBVeltra.setDatabaseName(srv.databaseName(nome));
        w->IBVeltra.setOptions(srv.options());
        w->IBVeltra.open();
        lk = std::make_unique<TdmLookUp>(w->IBTransaction);
        dmLookUp = lk.get();
        dm = std::make_unique<TdmPadrao>(w->IBTransaction);
        dmPadrao = dm.get();
        w->resize(1100, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The screen is opened once and closed before the grant. The grant's select then inserts
        // one row for each SIS_COMPONENTE entry of frmAgendaTarefas it finds.
        sessao.codusuario = -2;
        w->ExecutaMenu("AgendadeTarefas1Click");
        for (QMdiSubWindow* sub : w->mdi->subWindowList())
            sub->close();
        QCoreApplication::processEvents();
        executa(QString("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE)"
                        " select -c.ID_COMPONENTE, %1, c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f"
                        " on f.ID_FORM = c.ID_FORM where f.NM_FORM = 'frmAgendaTarefas'")
                    .arg(sessao.grupousuario));

        {
            RecordingMessages msgs;
            TfrmAgendaTarefas* t = abre(1);
            QVERIFY(t);
            clica(t->BtnTodasPendentes);
            QCOMPARE(ids(), QList<int>{1});
            clica(t->BtnTarefaIniciada);
            // The second attachment commits its start between the screen's click and its save.
            executa("update TAB_TAREFA set DH_INICIO = '14.03.2026 09:20:00', ID_USUARIO_INICIO = 2 where ID_TAREFA = 1");
            QVERIFY(!w->SalvaRegistro());
            QCOMPARE(msgs.texts(), QStringList{"Este registro foi alterado por outro usuário. Confira os dados e salve novamente."});
            QVERIFY(avisos.isEmpty());
            {
                // Read back through the second attachment: its user and time survived the refused
                // save.
                platform::db::Transaction tr(bruno);
                platform::db::Query q(tr, "select ID_USUARIO_INICIO, DH_INICIO from TAB_TAREFA where ID_TAREFA = 1");
                q.open();
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toInteger(), qint64(2));
                QCOMPARE(q.value(1).toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(9, 20)));
            }
            // Ana gives up her start: Bruno's shows, and the task is no longer to be started.
            w->Executa([this] { w->bttCancelarClick(); });
            QCoreApplication::processEvents();
            QCOMPARE(ds()->state(), DataSetState::Browse);
            // After the cancel, a refresh loads the committed row: the other user appears as
            // starter, and start stays off because the task already has one.
            w->Executa([this] { w->bttAtualizaClick(); });
            QCoreApplication::processEvents();
            QCOMPARE(t->dbeUsuarioInicio->text(), QString("Bruno Lima"));
            QVERIFY(!t->BtnTarefaIniciada->isEnabled());
        }
        // cleanup runs by hand so the screen's dataset is out of edit before the attachment closes
        // and the database is dropped; then the default window is opened for the tests that
        // follow.
        cleanup();
        bruno.close();
        fechaJanela();
        srv.dropDatabase(nome);
        abreJanela(QSize(1100, 800));
    }

    // ------------------------------------------------------------ activation

    void ativacaoMantemTarefaEmEdicao()
    {
        RecordingMessages msgs;
        TfrmAgendaTarefas* t = abre(1);
        QVERIFY(t);
        incluir();
        QTest::keyClicks(t->dbeAssunto, "Visitar cliente novo");
        QTest::mouseClick(t->dbcComercial, Qt::LeftButton);
        // Registered meanwhile elsewhere.
        outra("insert into CAD_PESSOA (ID_PESSOA, NM_PESSOA, NM_PESQUISA) values (8, 'Alfa Comércio', 'ALFA COMERCIO')");
        outra("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO) values (4, -1, 'Davi Rocha', 'DAVI')");

        // Opening another screen makes the agenda inactive; abre then brings back the same
        // instance instead of creating one.
        w->ExecutaMenu("TiposdeEstoque1Click");
        QCoreApplication::processEvents();
        QVERIFY(abre(1) == t);
        QCOMPARE(ds()->state(), DataSetState::Insert);
        QCOMPARE(t->dbeAssunto->text(), QString("Visitar cliente novo"));
        QVERIFY(t->dbcComercial->isChecked());
        // On reactivation the lookups are reloaded without losing the typed subject or the checked
        // department.
        QVERIFY(t->lkPessoa->findText("ALFA COMERCIO") >= 0);
        QVERIFY(t->lkUsuarioAviso->findText("Davi Rocha") >= 0);
        t->lkPessoa->setKeyValue(8);
        t->lkUsuarioAviso->setKeyValue(4);
        QVERIFY(w->SalvaRegistro());
        QCOMPARE(conta("select count(*) from TAB_TAREFA where ID_PESSOA = 8 and ID_USUARIO_AVISO = 4 and ST_COMERCIAL = 'S'"), qint64(1));
        QVERIFY(msgs.isEmpty());
        // The table names the person and the warned user.
        QCOMPARE(ds()->fieldByName("NM_Pessoa").asString(), QString("ALFA COMERCIO"));
        QCOMPARE(ds()->fieldByName("NM_UsuarioAviso").asString(), QString("Davi Rocha"));
        // The added user and person are deleted because init clears only tasks.
        outra("delete from SIS_USUARIO where ID_USUARIO = 4");
        outra("delete from CAD_PESSOA where ID_PESSOA = 8");
    }
};

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAgendaTarefas)
#include "tst_agendatarefas.moc"
