/*
 * Drives the main window's record commands (include, save, refresh, delete, show all, navigation
 * and their keys) against a real test database, through a cached-updates dataset handed to the
 * window as dsAtual. initTestCase opens the window's database and builds the data module that
 * dmPadrao points to. Before each test, init resets TAB_MOTIVO_MOV to keys 1, 2 and 7 and reopens
 * the dataset; after each, cleanup commits. Another workstation is played by outra and conta,
 * which write and count through the fixture's other connection. Message boxes are caught by
 * RecordingMessages and the error window by the mostraAviso hook, which every test that sets it
 * puts back to nullptr.
 */
#include "support/TestDatabase.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "shell/TfrmErroSistema.h"
#include "stock/TdmPadrao.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace platform::db;
using namespace platform::data;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;

// The record commands of the main window on a handed-over data source.
class TestComandos : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Created after the fixture so its IBVeltra connection can be pointed at the fixture's
    // database file; it is destroyed before the fixture in cleanupTestCase.
    std::unique_ptr<TfrmMenuPrincipal> w;
    // Built on the window's transaction and published through the global dmPadrao, so it must
    // outlive every test and be unpublished before it is destroyed.
    std::unique_ptr<TdmPadrao> dm;
    std::unique_ptr<DataSet> ds;
    std::unique_ptr<DataSource> src;
    // Applies the cached rows of TAB_MOTIVO_MOV: insert, update, delete and a refresh select.
    // Update and delete match on OLD_ID_MOTIVO_MOV, so a row is still found when its key is
    // changed in the cache.
    UpdateSql upd{"insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (:ID_MOTIVO_MOV, :DS_MOTIVO_MOV, :TP_MOV)",
                  "update TAB_MOTIVO_MOV set ID_MOTIVO_MOV = :ID_MOTIVO_MOV, DS_MOTIVO_MOV = :DS_MOTIVO_MOV, TP_MOV = :TP_MOV where ID_MOTIVO_MOV = :OLD_ID_MOTIVO_MOV",
                  "delete from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = :OLD_ID_MOTIVO_MOV",
                  "select * from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = :ID_MOTIVO_MOV"};

    // Runs a statement through the fixture's other connection, playing the part of another
    // workstation that the window's transaction does not share.
    void outra(const QString& sql)
    {
        fx->execElsewhere(sql);
    }
    // Counts rows through the other connection. The tests use it to check what actually reached
    // the database, as opposed to what the dataset holds in memory.
    qint64 conta(const QString& where)
    {
        return fx->valueElsewhere("select count(*) from TAB_MOTIVO_MOV where " + where).toInteger();
    }

private slots:
    // The database must be open before TdmPadrao is built on the window's transaction.
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        w = std::make_unique<TfrmMenuPrincipal>();
        w->IBVeltra.setDatabaseName(fx->path());
        w->IBVeltra.open();
        dm = std::make_unique<TdmPadrao>(w->IBTransaction);
        // Code that reaches the data module through dmPadrao finds this instance.
        dmPadrao = dm.get();
    }
    // Every test starts from the same three reasons, 1, 2 and 7, all of type 'E', so counts and
    // next keys are predictable. For example, the next key is 8 and show all finds 3 rows.
    void init()
    {
        outra("delete from TAB_MOTIVO_MOV");
        for (int id : {1, 2, 7})
            outra(QStringLiteral("insert into TAB_MOTIVO_MOV values (%1, 'Motivo %1', 'E')").arg(id));
        // With exit confirmation off, a pending change is saved without a question when the user
        // moves away. pendingChangeBeforeMoving and aSaveRefusedByALockStaysOnScreen turn it on.
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'N'");
        ds = std::make_unique<DataSet>(w->IBTransaction, "select * from tab_motivo_mov where 0=0 order by ds_motivo_mov");
        ds->setUpdateObject(&upd);
        // With cached updates, a post only holds the change in the dataset; saving applies it
        // through upd.
        ds->setCachedUpdates(true);
        ds->open();
        src = std::make_unique<DataSource>(ds.get());
        // Hands the data source to the window, which makes every record command act on this
        // dataset.
        w->dsAtual = src.get();
        w->mywhere.clear();
        w->myorderby.clear();
        // Closing the settings query forces it to be read again, so each test sees the
        // ST_CONFIRMA_SAIR set above.
        dm->IBQ_Parametros->close();
    }
    void cleanup()
    {
        // The window lets go of the data source before it is destroyed, so it never points at a
        // freed object.
        w->dsAtual = nullptr;
        src.reset();
        ds.reset();
        w->IBTransaction.commit();
    }
    void cleanupTestCase()
    {
        // Unpublished before the module is destroyed; teardown runs in the reverse order of
        // initTestCase.
        dmPadrao = nullptr;
        dm.reset();
        w.reset();
        fx.reset();
    }

    // Expects the 15 record buttons in toolbar order, each 53 by 36 and not yet visible.
    void toolbarInOrder()
    {
        QStringList textos;
        for (QToolButton* b : w->botoesRegistro()) {
            textos << b->text();
            QVERIFY(!b->isVisibleTo(w.get())); // hidden until a child form hands over its data
            QCOMPARE(b->size(), QSize(53, 36));
        }
        QCOMPARE(textos, QStringList({"Incluir", "Salvar", "Atualizar", "Excluir", "Cancelar", "Todos", "Pesquisar", "Ordenar",
                                      "Tabela", "Excel", "Primeiro", "Anterior", "Seguinte", "Último", "Fechar"}));
        QCOMPARE(w->bttAnterior->toolTip(), QString("Posiciona no Registro Anterior (Alt + <--)"));
    }

    // Save assigns the key itself. With keys 1, 2 and 7 present, the next is max + 1 = 8.
    void saveGivesTheNextKey()
    {
        w->bttIncluirClick();
        QCOMPARE(ds->state(), DataSetState::Insert);
        ds->fieldByName("DS_MOTIVO_MOV").setValue("Ajuste");
        ds->fieldByName("TP_MOV").setValue("S");
        w->bttSalvarClick();
        QCOMPARE(ds->state(), DataSetState::Browse);
        QCOMPARE(ds->fieldByName("ID_MOTIVO_MOV").asInteger(), 8); // keys 1, 2, 7: the next is 8
        QCOMPARE(conta("ID_MOTIVO_MOV = 8 and DS_MOTIVO_MOV = 'Ajuste'"), 1); // committed (retaining)
        // The save commits with retaining, so the window's transaction stays active afterwards.
        QVERIFY(w->IBTransaction.isActive());
        // After the save the panel shows 4 rows, zero-padded to six digits with a dot separator.
        QCOMPARE(w->sbPainel[0]->text(), QString("Registros Encontrados: 000.004"));
    }

    // Each row gives the statement, whether the count comes from the include command or from
    // TotalRegistros, and the panel text expected after a fifth key, 9, is inserted elsewhere.
    void countOfRecords_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("incluindo");
        QTest::addColumn<QString>("esperado");
        // Another workstation adds a fourth reason after the dataset was read.
        QTest::newRow("browsing every row read: the rows held") << "select * from tab_motivo_mov where 0=0 order by ds_motivo_mov" << false
                                                                 << "Registros Encontrados: 000.003";
        QTest::newRow("inserting: the statement, cut before order by") << "select * from tab_motivo_mov where 0=0 order by ds_motivo_mov"
                                                                        << true << "Registros Encontrados: 000.004";
        QTest::newRow("inserting: the statement without order by") << "select * from tab_motivo_mov where TP_MOV = 'E'" << true
                                                                   << "Registros Encontrados: 000.004";
        // With an uppercase FROM, the include command leaves the panel text set to "antes"
        // untouched.
        QTest::newRow("no lowercase from: the panel stays") << "SELECT * FROM tab_motivo_mov WHERE 0=0" << true << "antes";
    }
    void countOfRecords()
    {
        QFETCH(QString, sql);
        QFETCH(bool, incluindo);
        QFETCH(QString, esperado);
        ds->setSql(sql);
        ds->open();
        outra("insert into TAB_MOTIVO_MOV values (9, 'Outra estação', 'E')");
        w->sbPainel[0]->setText("antes");
        if (incluindo)
            w->bttIncluirClick();
        else
            w->TotalRegistros();
        QCOMPARE(w->sbPainel[0]->text(), esperado);
        // Leaves the insert state opened by the include rows, so cleanup commits nothing from it.
        ds->cancel();
    }

    // The hook inserts key 8 on the other connection just before the post, so the 8 computed from
    // 1, 2 and 7 is already taken. The save is expected to retry quietly and use 9.
    void aKeyTakenMeanwhileIsRetried()
    {
        w->bttIncluirClick();
        ds->fieldByName("DS_MOTIVO_MOV").setValue("Concorrente");
        ds->fieldByName("TP_MOV").setValue("E");
        // Another workstation saves key 8 after this one computed it: simulate by taking it first
        // in a way the first max() cannot see (a row committed while the key is being applied).
        ds->beforePost = [this](DataSet&) {
            outra("insert into TAB_MOTIVO_MOV values (8, 'Outra estação', 'E')");
            // Clears itself so the retried post does not insert the row a second time.
            ds->beforePost = nullptr;
        };
        RecordingMessages msgs;
        w->bttSalvarClick();
        QVERIFY(msgs.isEmpty());
        QCOMPARE(ds->fieldByName("ID_MOTIVO_MOV").asInteger(), 9);
        QCOMPARE(conta("ID_MOTIVO_MOV = 9 and DS_MOTIVO_MOV = 'Concorrente'"), 1);
    }

    // Each row gives the key to delete, the answer to the question, whether the row must be gone,
    // and a second message expected after the question, if any.
    void deleting_data()
    {
        QTest::addColumn<int>("chave");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("apagado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("answered no") << 2 << int(Answer::No) << false << "";
        QTest::newRow("positive key") << 2 << int(Answer::Yes) << true << "";
        QTest::newRow("negative key") << -5 << int(Answer::Yes) << false
                                       << "Exclusão não permitida. Registro necessário para funções internas do sistema.";
        // Key zero is kept, like a negative key, but without the explanatory message.
        QTest::newRow("key zero") << 0 << int(Answer::Yes) << false << "";
    }
    void deleting()
    {
        QFETCH(int, chave);
        QFETCH(int, resposta);
        QFETCH(bool, apagado);
        QFETCH(QString, mensagem);
        // Keys other than 2 are inserted elsewhere first and the dataset is reopened so locate can
        // find them.
        if (chave != 2) {
            outra(QStringLiteral("insert into TAB_MOTIVO_MOV values (%1, 'Interno', 'E')").arg(chave));
            ds->close();
            ds->open();
        }
        QVERIFY(ds->locate("ID_MOTIVO_MOV", {chave}));
        w->bttExcluir->setEnabled(true);
        RecordingMessages msgs;
        msgs.answer(Answer(resposta));
        w->bttExcluirClick();
        QCOMPARE(msgs.messages().first().text, QString("Excluir este registro ?"));
        QCOMPARE(conta(QStringLiteral("ID_MOTIVO_MOV = %1").arg(chave)), apagado ? 0 : 1);
        // One message is the "Excluir este registro ?" question alone; two means the refusal text
        // followed it.
        QCOMPARE(msgs.count(), mensagem.isEmpty() ? 1 : 2);
        if (!mensagem.isEmpty())
            QCOMPARE(msgs.last().text, mensagem);
        // A kept row stays current in the dataset.
        if (!apagado)
            QCOMPARE(ds->fieldByName("ID_MOTIVO_MOV").asInteger(), chave);
        // Removes the zero or negative key inserted above so later tests start from 1, 2 and 7
        // only.
        outra("delete from TAB_MOTIVO_MOV where ID_MOTIVO_MOV <= 0");
    }

    void aDeleteTheDatabaseRefusesComesBackAndIsReported()
    {
        // A movement row with ID_MOTIVO 7 makes the database refuse to delete reason 7 on a
        // foreign key.
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (1, 'NF', 1, 7, current_date, 1)");
        QVERIFY(ds->locate("ID_MOTIVO_MOV", {7}));
        w->bttExcluir->setEnabled(true);
        RecordingMessages msgs;
        msgs.answer(Answer::Yes);
        // The refusal reaches the error handler, whose warning window is read and closed here.
        QString aviso, detalhes;
        TfrmClassePrincipal::mostraAviso = [&](TfrmErroSistema& f) {
            f.show();
            aviso = f.mmErro->toPlainText();
            detalhes = f.memDetalhesTecnicos->toPlainText();
            f.close();
        };
        w->bttExcluirClick();
        TfrmClassePrincipal::mostraAviso = nullptr;
        // Only the question goes through the message boxes; the refusal goes to the error window
        // instead.
        QCOMPARE(msgs.count(), 1); // the question
        QCOMPARE(aviso, QString("Não é possível excluir este item."));
        QVERIFY2(detalhes.contains("FOREIGN KEY", Qt::CaseInsensitive), qPrintable(detalhes));
        QCOMPARE(conta("ID_MOTIVO_MOV = 7"), 1);
        // The warning window ran the show-all command: every record is back on screen.
        QVERIFY(ds->sql().contains(" where 0=0 "));
        QCOMPARE(ds->recordCount(), 3);
        QVERIFY(ds->locate("ID_MOTIVO_MOV", {7}));
        // Removes the referencing row, otherwise init's delete of every reason would hit the same
        // refusal.
        outra("delete from MOV_ARMAZENA");
    }

    // A call the user cancelled in the waiting window is a warning, not a report to support.
    void aCancelledCallIsAWarning()
    {
        RecordingMessages msgs;
        int janelas = 0;
        TfrmClassePrincipal::mostraAviso = [&](TfrmErroSistema&) { ++janelas; };
        w->Executa([] {
            throw DatabaseError("Operação cancelada pelo usuário.\noperation was cancelled", DatabaseError::Kind::Cancelled);
        });
        w->Executa([] { throw DatabaseError("arithmetic exception", DatabaseError::Kind::Other); });
        TfrmClassePrincipal::mostraAviso = nullptr;
        // The cancelled call shows only the first line of its text as a plain message and opens no
        // window. The other error opens the window once, so janelas ends at 1.
        QCOMPARE(msgs.texts(), QStringList({"Operação cancelada pelo usuário."}));
        QCOMPARE(janelas, 1);
    }

    // Each row gives a starting statement, mywhere and myorderby, and the exact statement expected
    // after show all.
    void showAllRewritesTheStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("esperado");
        // The statement's own where clause is dropped and replaced by "where 0=0" plus mywhere.
        // TP_MOV = 'S' would find nothing; after the rewrite, all three 'E' rows are found.
        QTest::newRow("fixed filter") << "select * from TAB_MOTIVO_MOV where TP_MOV = 'S'" << " and TP_MOV = 'E'" << ""
                                      << "select * from TAB_MOTIVO_MOV  where 0=0  and TP_MOV = 'E'";
        QTest::newRow("filter and order") << "select * from TAB_MOTIVO_MOV where 0=1" << " and TP_MOV = 'E'" << "order by DS_MOTIVO_MOV"
                                          << "select * from TAB_MOTIVO_MOV  where 0=0  and TP_MOV = 'E' order by DS_MOTIVO_MOV";
        QTest::newRow("nothing fixed") << "select * from TAB_MOTIVO_MOV where 0=1" << "" << ""
                                       << "select * from TAB_MOTIVO_MOV  where 0=0 ";
        // The condition goes before the statement's ordering, never after it.
        QTest::newRow("no where, own ordering") << "select * from TAB_MOTIVO_MOV order by DS_MOTIVO_MOV" << "" << ""
                                                << "select * from TAB_MOTIVO_MOV  where 0=0  order by DS_MOTIVO_MOV";
        // A non-empty myorderby replaces the statement's own ordering.
        QTest::newRow("no where, fixed ordering") << "select * from TAB_MOTIVO_MOV order by ID_MOTIVO_MOV" << "" << "order by DS_MOTIVO_MOV"
                                                  << "select * from TAB_MOTIVO_MOV  where 0=0  order by DS_MOTIVO_MOV";
    }
    void showAllRewritesTheStatement()
    {
        QFETCH(QString, sql);
        QFETCH(QString, where);
        QFETCH(QString, orderBy);
        QFETCH(QString, esperado);
        ds->setSql(sql);
        w->mywhere = where;
        w->myorderby = orderBy;
        w->bttMostrarTodosClick();
        QCOMPARE(ds->sql(), esperado);
        QVERIFY(ds->isActive());
        // All three rows are 'E', so every expected statement reads 3 records.
        QCOMPARE(ds->recordCount(), 3);
    }

    // Moving to the last record with an edit pending saves it silently, asks, or discards it,
    // depending on ST_CONFIRMA_SAIR and the answer.
    void pendingChangeBeforeMoving()
    {
        // Without confirmation the change is saved without asking.
        ds->first();
        ds->edit();
        ds->fieldByName("DS_MOTIVO_MOV").setValue("Mudado sem perguntar");
        RecordingMessages msgs;
        w->bttUltimoClick();
        QVERIFY(msgs.isEmpty());
        QCOMPARE(conta("DS_MOTIVO_MOV = 'Mudado sem perguntar'"), 1);
        // With confirmation, Cancel keeps the user where he was.
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'S'");
        // Without this close, the earlier 'N' would still apply.
        dm->IBQ_Parametros->close(); // the settings are read when the query opens
        ds->first();
        const int onde = ds->recNo();
        ds->edit();
        ds->fieldByName("DS_MOTIVO_MOV").setValue("Talvez");
        msgs.answer(Answer::Cancel);
        w->bttUltimoClick();
        QCOMPARE(msgs.last().text, QString("Salvar alterações ?"));
        QVERIFY(ds->isEditing());
        QCOMPARE(ds->recNo(), onde);
        // No throws the change away, and the move goes ahead to the last of the three records.
        msgs.answer(Answer::No);
        w->bttUltimoClick();
        QVERIFY(!ds->isEditing());
        QCOMPARE(conta("DS_MOTIVO_MOV = 'Talvez'"), 0);
        // On the last record, Último and Seguinte are disabled and Primeiro stays enabled.
        QVERIFY(!w->bttUltimo->isEnabled());
        QVERIFY(!w->bttSeguinte->isEnabled());
        QVERIFY(w->bttPrimeiro->isEnabled());
    }

    // Another connection rewrites record 2 while it is being edited here. The first save must show
    // a message rather than the error window.
    void aColumnChangedElsewhereMeanwhileIsAWarning()
    {
        QVERIFY(ds->locate("ID_MOTIVO_MOV", {2}));
        ds->edit();
        ds->fieldByName("DS_MOTIVO_MOV").setValue("Desta estação");
        // Another workstation saves the same record after this one read it.
        outra("update TAB_MOTIVO_MOV set DS_MOTIVO_MOV = 'Da outra estação', TP_MOV = 'S' where ID_MOTIVO_MOV = 2");
        RecordingMessages msgs;
        bool janela = false;
        TfrmClassePrincipal::mostraAviso = [&](TfrmErroSistema& f) {
            janela = true;
            f.close();
        };
        w->bttSalvar->setEnabled(true);
        // F3 is the save key here, with bttSalvar enabled.
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        QVERIFY(!janela);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QString("Este registro foi alterado por outro usuário. Confira os dados e salve novamente."));
        QCOMPARE(conta("ID_MOTIVO_MOV = 2 and DS_MOTIVO_MOV = 'Da outra estação'"), 1); // nothing written
        QCOMPARE(ds->state(), DataSetState::Edit);
        QCOMPARE(ds->fieldByName("DS_MOTIVO_MOV").asString(), QString("Desta estação"));
        // The typed description survives, while TP_MOV now holds the other workstation's 'S'.
        QCOMPARE(ds->fieldByName("TP_MOV").asString(), QString("S")); // the other user's value
        // Checked and saved again: written.
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        TfrmClassePrincipal::mostraAviso = nullptr;
        QVERIFY(!janela);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(ds->state(), DataSetState::Browse);
        QCOMPARE(conta("ID_MOTIVO_MOV = 2 and DS_MOTIVO_MOV = 'Desta estação' and TP_MOV = 'S'"), 1);
    }

    // After the lock is released, the refused change is either saved again or discarded by moving
    // away.
    void aSaveRefusedByALockStaysOnScreen_data()
    {
        QTest::addColumn<bool>("desiste");
        QTest::newRow("saved again after the other commits") << false;
        QTest::newRow("given up, another record saved") << true;
    }
    void aSaveRefusedByALockStaysOnScreen()
    {
        QFETCH(bool, desiste);
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'S'");
        // Another workstation holds record 2 (changed, not committed yet).
        auto db = fx->attachAgain();
        // Holds an uncommitted update of record 2 on a second attachment, so this save meets a
        // lock conflict.
        Transaction segura(*db);
        Query::exec(segura, "update TAB_MOTIVO_MOV set TP_MOV = 'S' where ID_MOTIVO_MOV = 2");

        QVERIFY(ds->locate("ID_MOTIVO_MOV", {2}));
        const int onde = ds->recNo();
        ds->edit();
        ds->fieldByName("DS_MOTIVO_MOV").setValue("Recusado");
        QString aviso;
        TfrmClassePrincipal::mostraAviso = [&](TfrmErroSistema& f) {
            f.show();
            aviso = f.mmErro->toPlainText();
            f.close();
        };
        RecordingMessages msgs;
        w->bttSalvar->setEnabled(true);
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        TfrmClassePrincipal::mostraAviso = nullptr;
        QCOMPARE(aviso, QString("Não foi possível salvar suas alterações porque outra pessoa já está editando este mesmo registro."));
        // Still in edit with what was typed: visible, and nothing waits unseen.
        QCOMPARE(ds->state(), DataSetState::Edit);
        QCOMPARE(ds->fieldByName("DS_MOTIVO_MOV").asString(), QString("Recusado"));
        // The refused change is not left waiting in the cache: it is still in edit mode, where the
        // user can see it.
        QVERIFY(!ds->updatesPending());
        // Moving away asks, as for any change being made.
        msgs.answer(Answer::Cancel);
        w->bttUltimoClick();
        QCOMPARE(msgs.last().text, QString("Salvar alterações ?"));
        QCOMPARE(ds->recNo(), onde);
        QVERIFY(ds->isEditing());
        // Releasing the lock lets the next save of record 2 go through.
        segura.commit();
        if (!desiste) {
            w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
            QCOMPARE(ds->state(), DataSetState::Browse);
            QCOMPARE(conta("ID_MOTIVO_MOV = 2 and DS_MOTIVO_MOV = 'Recusado' and TP_MOV = 'S'"), 1);
        } else {
            msgs.answer(Answer::No);
            // Answering No discards the change, and the move lands on "Motivo 1", not on record 2.
            w->bttPrimeiroClick();
            QVERIFY(!ds->isEditing());
            QVERIFY(ds->fieldByName("ID_MOTIVO_MOV").asInteger() != 2);
            ds->edit();
            ds->fieldByName("DS_MOTIVO_MOV").setValue("Outro salvo");
            w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
            QCOMPARE(conta("DS_MOTIVO_MOV = 'Outro salvo'"), 1);
            QCOMPARE(conta("DS_MOTIVO_MOV = 'Recusado'"), 0);
        }
        // Giving up asked "Salvar alterações ?" twice; saving again asked only once.
        QCOMPARE(msgs.count(), desiste ? 2 : 1);
    }

    void refreshReadsTheRecordAgain()
    {
        // Refresh must show the other connection's committed change without reopening the dataset.
        QVERIFY(ds->locate("ID_MOTIVO_MOV", {2}));
        outra("update TAB_MOTIVO_MOV set DS_MOTIVO_MOV = 'De outra estação' where ID_MOTIVO_MOV = 2");
        w->bttAtualizaClick();
        QCOMPARE(ds->fieldByName("DS_MOTIVO_MOV").asString(), QString("De outra estação"));
    }

    // Function keys act only when their button is enabled; F6 runs regardless.
    void keysFollowTheButtons()
    {
        w->bttIncluir->setEnabled(false);
        // Returns true even though the disabled button means nothing happens.
        QVERIFY(w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier));
        QCOMPARE(ds->state(), DataSetState::Browse); // disabled: nothing happens
        w->bttIncluir->setEnabled(true);
        w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier);
        QCOMPARE(ds->state(), DataSetState::Insert);
        w->ExecutaTecla(Qt::Key_F6, Qt::NoModifier); // F6 always runs
        QCOMPARE(ds->state(), DataSetState::Browse);
        ds->first();
        w->ExecutaTecla(Qt::Key_End, Qt::AltModifier);
        // From the first record, Alt+End leaves the dataset on record number 2.
        QCOMPARE(ds->recNo(), 2);
        // With Shift added, the key is not handled and ExecutaTecla returns false.
        QVERIFY(!w->ExecutaTecla(Qt::Key_End, Qt::AltModifier | Qt::ShiftModifier));
    }
};

// Builds the test executable's main around TestComandos.
QTEST_MAIN(TestComandos)
#include "tst_comandos.moc"
