// The current stock: its recalculation from the movement lines, the stock query and
// the movement query, driven through the menu and the toolbar as a user would.
#include "support/JanelaDeTeste.h"

#include "movements/TfrmConsultaEstoqueAtual.h"
#include "movements/TfrmConsultaMovimentoEstoque.h"
#include "movements/TfrmRecalcularEstoqueAtual.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmErroSistema.h"
#include "shell/TfrmPesquisa.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::db::Value;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;
using Icon = platform::widgets::Messages::Icon;

// Drives the stock screens through the main window's menu, toolbar and keys against one shared
// database. QtTest runs the private slots in declaration order, and these tests depend on it. The
// stock and movement queries expect the balances left by recalculo. The table snapshots taken by
// the last two tests assume nothing else is writing. The trigger those tests create stays in the
// database afterwards.
class TestEstoqueAtual : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos; // what reached the warning window
    // The next ID_ARMAZENA_PRO that linha hands out. The eighteen setup lines take 1 to 18, and
    // the uncommitted line in yOutraEstacaoSalvando uses 800 to stay clear of them.
    int proximaLinha = 1;

    // Runs the statement on the fixture's other connection, as another workstation would. The open
    // screens see the change only when they read again.
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    // Reads one value on that other connection as an integer. The tests use it for count(*)
    // checks.
    qint64 conta(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }
    template <typename T> T* ativa()
    {
        // Pending events are handled first, so a screen just opened from the menu is the active
        // subwindow. The result is null when no subwindow is active or its widget is not a T, so
        // each caller's QVERIFY(f) catches a wrong screen.
        QCoreApplication::processEvents();
        return w->mdi->activeSubWindow() ? qobject_cast<T*>(w->mdi->activeSubWindow()->widget()) : nullptr;
    }
    void fechaTelas()
    {
        // Every open screen is closed, so the next test's menu call opens a fresh one that ativa
        // can find.
        for (QMdiSubWindow* sub : w->mdi->subWindowList())
            sub->close();
        QCoreApplication::processEvents();
        // A second round handles the events posted while the first round ran, so no screen is left
        // over for the next test.
        QCoreApplication::processEvents();
    }
    // A movement line saved by another workstation (the server moves the balance).
    void linha(int documento, int produto, const char* qtde, int fator, const QString& lote, const QString& padrao, int local = 1)
    {
        // A null lote becomes SQL null; any other lote, even an empty one, is quoted, so "" is
        // sent as ''. A null padrao becomes null; otherwise it is pasted in unquoted, as a number.
        // The quantity arrives as text, so a decimal such as "2.4" reaches the statement exactly
        // as written.
        outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                             " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (%1, %2, %3, 1, %4, %5, %6, %7, %8)")
                  .arg(proximaLinha++)
                  .arg(documento)
                  .arg(produto)
                  .arg(local)
                  .arg(QString::fromLatin1(qtde))
                  .arg(fator)
                  .arg(lote.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + lote + QLatin1Char('\''))
                  .arg(padrao.isNull() ? QStringLiteral("null") : padrao));
    }
    // The balance rows of a product: "lot|standard|quantity|lot date", sorted.
    QString saldos(int produto)
    {
        // The read goes through a separate attachment and its own transaction, so it sees only
        // what is committed.
        auto db = fx->attachAgain();
        platform::db::Transaction tr(*db);
        platform::db::Query q(tr, QStringLiteral("select NO_LOTE, ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA, DT_LOTE from MOV_EST_ARMAZENA"
                                                 " where ID_PRODUTO = %1")
                                      .arg(produto));
        q.open();
        QStringList r;
        // Each row is written as lot|standard|quantity|date, with "null" for missing lot or
        // standard. Going by the expected values, a missing date leaves nothing after the last
        // bar, as in "L1|510|2.000|".
        while (q.next())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.value(0).isNull() ? QStringLiteral("null") : q.value(0).toString(),
                          q.value(1).isNull() ? QStringLiteral("null") : q.value(1).toString(), q.value(2).toDecimal().toString(),
                          q.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        // Sorting removes any dependence on row order. A product with no balance rows yields the
        // empty string.
        r.sort();
        return r.join(QLatin1Char(';'));
    }
    // Every balance row with its identity, as it stands.
    QString tabelaSaldos()
    {
        auto db = fx->attachAgain();
        platform::db::Transaction tr(*db);
        // Every column is included, identity too, so the before and after snapshots also differ
        // when equal values come back under new ids.
        platform::db::Query q(tr, QStringLiteral("select * from MOV_EST_ARMAZENA order by ID_EST_ARMAZENA"));
        q.open();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (const Value& v : q.row())
                c << (v.isNull() ? QStringLiteral("null") : v.toString());
            r << c.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char(';'));
    }
    TfrmRecalcularEstoqueAtual* abreRecalculo()
    {
        // The menu entry is chosen by its handler name, the same path a user's click takes.
        w->ExecutaMenu(QStringLiteral("RecalcularEstoqueAtual1Click"));
        return ativa<TfrmRecalcularEstoqueAtual>();
    }
    TfrmConsultaEstoqueAtual* abreEstoque()
    {
        w->ExecutaMenu(QStringLiteral("ConsultaEstoqueAtual1Click"));
        return ativa<TfrmConsultaEstoqueAtual>();
    }
    TfrmConsultaMovimentoEstoque* abreMovimentos()
    {
        w->ExecutaMenu(QStringLiteral("ConsultaMovimentosEstoque1Click"));
        return ativa<TfrmConsultaMovimentoEstoque>();
    }
    // The toolbar action is looked up by the button name plus "Acao".
    bool botaoVisivel(const char* nome) { return w->tb1->findChild<QAction*>(QString::fromLatin1(nome) + "Acao")->isVisible(); }
    void confereSomenteLeitura()
    {
        // Each of the five editing buttons must be both hidden and disabled; its name becomes the
        // failure message.
        for (const char* b : {"bttIncluir", "bttSalvar", "bttExcluir", "bttCancelar", "bttAtualiza"}) {
            QVERIFY2(!botaoVisivel(b), b);
            QVERIFY2(!w->BotaoHabilitado(QString::fromLatin1(b)), b);
        }
    }

private slots:
    void initTestCase()
    {
        montaJanela(QSize(1300, 900));
        // Warning windows are captured instead of shown: their text goes to avisos and the window
        // closes at once, so an error neither blocks the run nor goes unseen.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            avisos << f.mmErro->toPlainText();
            f.close();
        };
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_FORNECEDOR) values (1, '1', 'Ana Souza', 'ANA SOUZA', 'S')");
        // Twelve stock-controlled products. The code is zero-padded to two digits, so product 7
        // becomes "P07", the code checked later.
        for (int p = 1; p <= 12; ++p)
            outra(QStringLiteral("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, ST_CONTROLAR_ESTOQUE) values (%1, 'P%2', 'Produto %1', 'S')")
                      .arg(p)
                      .arg(p, 2, 10, QLatin1Char('0')));
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
        // Motive 1 is an entry ('E'); motives 2 and 3 are exits ('S'). Transfer lines still carry
        // their own factor of -1 or +1.
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (2, 'Venda', 'S')");
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (3, 'Transferência', 'S')");
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL,"
              " CD_LOCAL, CD_DIVISAO, CD_SUB_DIVISAO) values (1, 'L1', 'Local 1', 1, 1, 'A', 'B', 'C')");
        // The doubled quote stores the address level X'Y. The stock search later types "x'y" to
        // show the quote is taken as text.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL,"
              " CD_LOCAL, CD_DIVISAO, CD_SUB_DIVISAO) values (2, 'L2', 'Local 2', 1, 1, 'X''Y', 'B', 'D')");
        // Option 510 is the quality standard used by most of the lines below.
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (510, 51, 'A', 'Primeira')");
        // The administrators may search on both query screens.
        outra("insert into SIS_FORMULARIO values (-901, 'frmConsultaEstoqueAtual', 'Consultar Estoque Físico Atual', 2, 'S')");
        outra("insert into SIS_FORMULARIO values (-902, 'frmConsultaMovimentoEstoque', 'Consultar Movimentos de Estoque', 2, 'S')");
        outra("insert into SIS_COMPONENTE values (-901, -901, 'btnPesquisar', 'QPushButton', 'Pesquisar', 'S', 'S')");
        outra("insert into SIS_COMPONENTE values (-902, -902, 'btnPesquisar', 'QPushButton', 'Pesquisar', 'S', 'S')");
        outra("insert into SIS_EVENTO_AUTORIZADO values (901, -1, -901)");
        outra("insert into SIS_EVENTO_AUTORIZADO values (902, -1, -902)");
        // Dates of the documents: 1 on 01.03 (purchase), 2 on 05.03 (sale), 4 on 07.03 (transfer),
        // 3 on 10.03 (sale).
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR) values (1, 'NF', 1, 1, '01.03.2026', 1)");
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR) values (2, 'NF', 2, 2, '05.03.2026', 1)");
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR) values (3, 'NF', 3, 2, '10.03.2026', 1)");
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR) values (4, 'TR', 4, 3, '07.03.2026', 1)");

        // These are null strings, unlike the empty QStringLiteral("") on product 6's first line;
        // linha turns them into SQL null.
        const QString semLote, semPadrao;
        linha(1, 1, "2.4", 1, "L1", "510");
        linha(1, 2, "0.4", 1, semLote, "510");
        linha(1, 3, "0.5", 1, semLote, "510");
        // Product 3 nets 0.5 - 1.0 = -0.5.
        linha(3, 3, "1.0", -1, semLote, "510"); // the latest group
        linha(1, 4, "2.5", 1, semLote, "510");
        linha(1, 5, "3.5", 1, semLote, "510");
        // This empty lot and the next line's null lot should merge into one balance of 2.8.
        linha(1, 6, "1.4", 1, QStringLiteral(""), "510");
        linha(1, 6, "1.4", 1, semLote, "510");
        linha(1, 7, "5", 1, semLote, "-9");
        linha(1, 8, "5", 1, semLote, semPadrao);
        linha(1, 9, "7", 1, "D1", "510");
        // Standard 0 and a null standard for product 10, expected to merge into one null-standard
        // row.
        linha(1, 10, "1", 1, semLote, "0");
        linha(1, 10, "1", 1, semLote, semPadrao);
        linha(1, 11, "6", 1, "Q1", "510", 2);
        // Product 12: an entry, an exit and a transfer between the two locations.
        linha(1, 12, "10", 1, semLote, "510");
        linha(2, 12, "4", -1, semLote, "510");
        linha(4, 12, "3", -1, semLote, "510", 1);
        linha(4, 12, "3", 1, semLote, "510", 2);
        // A lot date the balances carry, and a balance that drifted from its lines.
        outra("update MOV_EST_ARMAZENA set DT_LOTE = '15.03.2026' where ID_PRODUTO = 9");
        // Product 4's balance is forced away from its single 2.5 line, so the recalculation has
        // something to mend.
        outra("update MOV_EST_ARMAZENA set QT_EST_ARMAZENA = 99 where ID_PRODUTO = 4");
    }
    // Each test sees only the warnings it caused.
    void init() { avisos.clear(); }
    void cleanup() { fechaTelas(); }
    void cleanupTestCase()
    {
        // The captured warning hook is removed before the window is torn down.
        TfrmClassePrincipal::mostraAviso = nullptr;
        desmontaJanela();
    }

    // "&Processar" asks first; No leaves the balances as they are.
    void recalculoPerguntaAntes()
    {
        // A full snapshot taken before the question is answered; it must still match afterwards.
        const QString antes = tabelaSaldos();
        auto* f = abreRecalculo();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Recalcular Estoque Físico Atual"));
        QCOMPARE(f->lblTexto->text(), QString("Este processamento irá recalcular o estoque atual da Armazenagem."));
        QCOMPARE(f->btnConfirmar->text(), QString("&Processar"));
        QCOMPARE(f->btnFechar->text(), QString("&Fechar"));
        RecordingMessages msgs;
        msgs.answer(Answer::No);
        w->Executa([f] { f->btnConfirmarClick(); });
        // Only the confirmation question appears; answering No produces no further message.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QString("Este processamento irá recalcular o estoque atual da Armazenagem. Confirma?"));
        QCOMPARE(msgs.last().buttons, platform::widgets::Messages::Buttons::YesNo);
        QCOMPARE(tabelaSaldos(), antes);
    }

    void recalculo_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<QString>("esperado");
        // Expected is the sorted saldos string. Going by these rows, quantities round half to
        // even: 2.4 and 2.5 give 2, 3.5 gives 4, and a total that rounds to 0 leaves no row.
        QTest::newRow("2.4 becomes 2") << 1 << "L1|510|2.000|";
        QTest::newRow("0.4 becomes 0 and goes") << 2 << "";
        QTest::newRow("-0.5 becomes 0 and goes") << 3 << "";
        QTest::newRow("2.5 to the even 2 (a drifted 99 mended)") << 4 << "null|510|2.000|";
        QTest::newRow("3.5 to the even 4") << 5 << "null|510|4.000|";
        // 1.4 + 1.4 = 2.8, which rounds to 3 in one row with a null lot.
        QTest::newRow("empty and null lot are one row of 3") << 6 << "null|510|3.000|";
        QTest::newRow("-9 copied") << 7 << "null|-9|5.000|";
        QTest::newRow("null standard stays null") << 8 << "null|null|5.000|";
        QTest::newRow("lot date kept") << 9 << "D1|510|7.000|15/03/2026";
        QTest::newRow("standard 0 and null are one row") << 10 << "null|null|2.000|";
        // Product 12 at location 1 is 10 - 4 - 3 = 3; at location 2 the transfer brings in 3.
        QTest::newRow("two locations") << 12 << "null|510|3.000|;null|510|3.000|";
    }
    void recalculo()
    {
        QFETCH(int, produto);
        QFETCH(QString, esperado);
        // The static flag makes only the first data row run the rebuild. Later rows just read the
        // balances it left.
        static bool feito = false;
        if (!feito) {
            feito = true;
            auto* f = abreRecalculo();
            QVERIFY(f);
            RecordingMessages msgs;
            msgs.answer(Answer::Yes);
            int maximo = -1, passos = 0;
            // The slot checks on every progress change that the wait label and the bar are shown
            // and that Processar is disabled while the work runs.
            connect(f->pbProgresso, &QProgressBar::valueChanged, this, [&](int v) {
                maximo = f->pbProgresso->maximum();
                // Only positive values count as steps, so a reset of the bar to 0 is not counted.
                if (v > 0)
                    ++passos;
                QVERIFY(f->pbProgresso->isVisible());
                QVERIFY(f->lblAguarde->isVisible());
                QCOMPARE(f->lblAguarde->text(), QString("Aguarde ... "));
                QVERIFY(!f->btnConfirmar->isEnabled());
            });
            w->Executa([f] { f->btnConfirmarClick(); });
            QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
            // Two messages: the question, then the success notice.
            QCOMPARE(msgs.count(), 2);
            QCOMPARE(msgs.last().text, QString("Processamento concluído com sucesso."));
            QCOMPARE(msgs.last().icon, Icon::Warning);
            // One step per group: the lines make 13 groups.
            QCOMPARE(maximo, 13);
            QCOMPARE(passos, 13);
            // After the run the bar and label are hidden again and Processar is enabled once more.
            QVERIFY(!f->pbProgresso->isVisible());
            QVERIFY(!f->lblAguarde->isVisible());
            QVERIFY(f->btnConfirmar->isEnabled());
        }
        QCOMPARE(saldos(produto), esperado);
    }

    // ------------------------------------------------------------------ stock query

    // A read-only screen: the editing buttons are hidden and off, F2 and F5 do nothing,
    // also after moving to another row.
    void estoqueSomenteLeitura()
    {
        RecordingMessages msgs;
        // Both answers are queued so that a delete question, were one asked, would go through.
        // msgs must therefore stay empty.
        msgs.answer({Answer::Yes, Answer::Yes}); // were a delete asked, it would be confirmed
        auto* f = abreEstoque();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Consultar Estoque Físico Atual"));
        confereSomenteLeitura();
        f->btnPesquisar->click();
        DataSet* ds = f->dsPadrao->dataSet();
        const int linhas = ds->recordCount();
        QVERIFY(linhas > 5);
        // Moving to another row must not bring the editing buttons back.
        ds->next();
        QCoreApplication::processEvents();
        confereSomenteLeitura();
        // F2 must leave the data set in Browse state, not editing.
        QTest::keyClick(f->DBGrid1, Qt::Key_F2);
        QCoreApplication::processEvents();
        QCOMPARE(ds->state(), DataSetState::Browse);
        QTest::keyClick(f->DBGrid1, Qt::Key_F5);
        QCoreApplication::processEvents();
        QVERIFY(msgs.isEmpty());
        QCOMPARE(ds->recordCount(), linhas);
        // The grid's row count equals the table's, read on the other connection, so F5 removed
        // nothing.
        QCOMPARE(conta("select count(*) from MOV_EST_ARMAZENA"), qint64(linhas));
        confereSomenteLeitura();
        // The record page shows the row read only, with the installation's words.
        QVERIFY(f->edtQtde->isReadOnly());
        QVERIFY(f->edtCodigo->isReadOnly());
        QCOMPARE(f->lblLote->text(), QString("Lote"));
        QCOMPARE(f->DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), QString("Lote"));
        QCOMPARE(f->DBGrid1->model()->headerData(4, Qt::Horizontal).toString(), QString("Padrão"));
    }

    void pesquisaEstoque_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("total");
        // After the recalculation: P01 2, P04 2, P05 4, P06 3, P07 5, P08 5, P09 7, P10 2,
        // P11 6 (at L2, lot Q1), P12 3 at L1 and 3 at L2.
        QTest::newRow("nothing given: every row") << "" << "" << 11 << "42";
        QTest::newRow("product") << "produto" << "7" << 1 << "5";
        QTest::newRow("lot typed in lower case") << "lote" << "q 1" << 1 << "6";
        // Location 2 holds P11 with 6 and P12 with 3, so 2 rows totalling 9.
        QTest::newRow("a quote in an address level is text") << "local" << "x'y" << 2 << "9";
        QTest::newRow("an unknown address level") << "local" << "'" << 0 << "0";
        QTest::newRow("third address level") << "subdivisao" << "d" << 2 << "9";
        QTest::newRow("range 0 to 0 adds nothing") << "faixa" << "0-0" << 11 << "42";
        // Rows between 3 and 5: P05 4, P06 3, P07 5, P08 5 and P12 3 at each location. That is 6
        // rows totalling 23.
        QTest::newRow("range 3 to 5") << "faixa" << "3-5" << 6 << "23";
        // A top of 0 leaves the range open above, so P09 7 and P11 6 remain: 2 rows, 13.
        QTest::newRow("range only from 6") << "faixa" << "6-0" << 2 << "13";
        QTest::newRow("'a' below 'de' finds nothing") << "faixa" << "5-3" << 0 << "0";
    }
    void pesquisaEstoque()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(int, linhas);
        QFETCH(QString, total);
        RecordingMessages msgs;
        auto* f = abreEstoque();
        QVERIFY(f);
        if (campo == "produto") {
            f->lkCodigoProduto->setKeyValue(valor.toInt());
            // The lookup must show the product's code; only the "produto" row takes this branch,
            // with 7.
            QCOMPARE(f->lkCodigoProduto->displayValue(), QString("P07"));
        } else if (campo == "lote") {
            f->edtBuscaLote->setFocus();
            QTest::keyClicks(f->edtBuscaLote, valor);
            // Focus leaves the lot field before the search. The test then expects the lowercase "q
            // 1" it typed to read "Q1".
            f->edtQtdeDe->setFocus(); // leaving the lot
            QCoreApplication::processEvents();
            QCOMPARE(f->edtBuscaLote->text(), QString("Q1"));
        } else if (campo == "local") {
            QTest::keyClicks(f->edtBuscaLocal, valor);
            QCOMPARE(f->edtBuscaLocal->text(), valor.toUpper());
        } else if (campo == "subdivisao") {
            QTest::keyClicks(f->edtBuscaSubDivisao, valor);
        } else if (campo == "faixa") {
            f->edtQtdeDe->setFocus();
            // "3-5" splits into "3" for the lower field and "5" for the upper one; focus then
            // leaves both fields before the search.
            QTest::keyClicks(f->edtQtdeDe, valor.section('-', 0, 0));
            f->edtQtdeAte->setFocus();
            QTest::keyClicks(f->edtQtdeAte, valor.section('-', 1));
            f->DBGrid1->setFocus();
            QCoreApplication::processEvents();
        }
        f->btnPesquisar->click();
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join('|')));
        DataSet* ds = f->dsPadrao->dataSet();
        QVERIFY(ds->isActive());
        QCOMPARE(ds->recordCount(), linhas);
        QCOMPARE(f->edtQtdeTotal->text(), total);
        // The search button's statement has no ordering, unlike Show all's.
        QVERIFY(!ds->sql().contains("order by"));
        if (valor == "0-0")
            QVERIFY(!ds->sql().contains("where"));
        // The count is padded to six digits, and a dot is inserted at index 26, three digits in,
        // since "Registros Encontrados: " is 23 characters. So 11 shows as "Registros Encontrados:
        // 000.011".
        QCOMPARE(w->sbPainel[0]->text(), QString("Registros Encontrados: %1").arg(linhas, 6, 10, QLatin1Char('0')).insert(26, '.'));
    }

    // The total follows the list's statement: Show all, then the filter dialog's condition;
    // moving through the same list keeps the figure, the next opening reads it again.
    void totalSegueOFiltro()
    {
        RecordingMessages msgs;
        auto* f = abreEstoque();
        QVERIFY(f);
        // The screen opens with no rows, so the total reads 0.
        QCOMPARE(f->edtQtdeTotal->text(), QString("0")); // opened empty
        w->bttMostrarTodosClick();
        DataSet* ds = f->dsPadrao->dataSet();
        QCOMPARE(ds->recordCount(), 11);
        QCOMPARE(f->edtQtdeTotal->text(), QString("42"));
        QVERIFY(ds->sql().contains("order by cd_produto, sg_local_armazena"));
        // This zero-delay timer fires once the search dialog's modal loop is running. It chooses
        // the Lote field, types Q1, applies and closes, which ends bttPesquisaClick's wait.
        QTimer::singleShot(0, this, [] {
            auto* p = qobject_cast<TfrmPesquisa*>(QApplication::activeModalWidget());
            QVERIFY(p);
            p->cb1->setCurrentIndex(p->cb1->findText("Lote"));
            auto* e = p->findChild<QLineEdit*>("me1");
            QVERIFY(e);
            e->setText("Q1");
            QVERIFY(p->bttAplicarClick());
            p->close();
        });
        w->bttPesquisaClick();
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(f->edtQtdeTotal->text(), QString("6"));
        // Another workstation's change shows at the next opening, not while moving.
        w->bttMostrarTodosClick();
        QCOMPARE(f->edtQtdeTotal->text(), QString("42"));
        // Product 1 goes from 2 to 102 on the other connection; the 100 is taken off again at the
        // end of the test.
        outra("update MOV_EST_ARMAZENA set QT_EST_ARMAZENA = QT_EST_ARMAZENA + 100 where ID_PRODUTO = 1");
        ds->next();
        ds->last();
        // Moving within the already opened list keeps the old total.
        QCOMPARE(f->edtQtdeTotal->text(), QString("42"));
        w->bttMostrarTodosClick();
        // Reopening reads the new figure: 42 + 100 = 142.
        QCOMPARE(f->edtQtdeTotal->text(), QString("142"));
        outra("update MOV_EST_ARMAZENA set QT_EST_ARMAZENA = QT_EST_ARMAZENA - 100 where ID_PRODUTO = 1");
    }

    // A record request (the transfer screen's "cp1.id_produto,'<id>'") opens the list on that
    // product, and the total follows it.
    void pedidoDeRegistro()
    {
        RecordingMessages msgs;
        // The request is set before the screen opens, and the screen uses it while opening.
        w->ProcuraRegistro() = "cp1.id_produto,'7'";
        auto* f = abreEstoque();
        QVERIFY(f);
        DataSet* ds = f->dsPadrao->dataSet();
        // The request becomes a condition after the screen's own "0=0" parts, with the doubled
        // space as the screen builds it.
        QVERIFY2(ds->sql().contains("where 0=0 and  0=0  and cp1.id_produto = '7'"), qPrintable(ds->sql()));
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->fieldByName("CD_PRODUTO").asString(), QString("P07"));
        QCOMPARE(f->edtQtdeTotal->text(), QString("5"));
    }

    // ------------------------------------------------------------------ movement query

    void pesquisaMovimentos_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QStringList>("resumo");
        // Product 12 overall: entries 10 + 3 = 13, exits 4 + 3 = 7, result 6.
        QTest::newRow("entries, exits and a transfer") << 12 << QDate() << 4 << QStringList{"13", "7", "6"};
        // From 05.03 on: the sale of 4 and both transfer lines. That gives 3 rows, entries 3,
        // exits 7, result -4.
        QTest::newRow("only a start date") << 12 << QDate(2026, 3, 5) << 3 << QStringList{"3", "7", "-4"};
        QTest::newRow("a start date after every line") << 12 << QDate(2026, 4, 1) << 0 << QStringList{"0", "0", "0"};
    }
    void pesquisaMovimentos()
    {
        QFETCH(int, produto);
        QFETCH(QDate, desde);
        QFETCH(int, linhas);
        QFETCH(QStringList, resumo);
        RecordingMessages msgs;
        auto* f = abreMovimentos();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Consultar Movimentos de Estoque"));
        confereSomenteLeitura();
        f->lkCodigoProduto->setKeyValue(produto);
        if (desde.isValid())
            f->dtInicial->setDate(desde);
        f->btnPesquisar->click();
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join('|')));
        DataSet* ds = f->dsPadrao->dataSet();
        QCOMPARE(ds->recordCount(), linhas);
        QCOMPARE((QStringList{f->edtTotalEntradas->text(), f->edtTotalSaidas->text(), f->edtResultado->text()}), resumo);
        // Every search ends with this ordering, so the newest movement comes first.
        QVERIFY(ds->sql().endsWith(" order by ma.dt_movimento desc, cp.cd_produto, map.id_local_armazena"));
        if (desde.isValid())
            QVERIFY(ds->sql().contains(" ma.dt_movimento >= '" + desde.toString("dd.MM.yyyy") + "'"));
        // Latest first; quantities unsigned.
        for (ds->first(); !ds->eof(); ds->next()) {
            QVERIFY(ds->fieldByName("QT_ARMAZENA_PRO").asDecimal() > platform::db::Decimal());
            QCOMPARE(ds->fieldByName("lkCodigoProduto").asString(), QString("P12"));
        }
        if (linhas > 0) {
            ds->first();
            // The newest of product 12's lines is the 07.03 transfer; document 3 on 10.03 belongs
            // to product 3.
            QCOMPARE(ds->fieldByName("DT_MOVIMENTO").asDate(), QDate(2026, 3, 7));
            QCOMPARE(ds->fieldByName("lkMotivo").asString(), QString("Transferência"));
        }
        confereSomenteLeitura();
        QCOMPARE(f->DBGrid1->model()->headerData(6, Qt::Horizontal).toString(), QString("Lote"));
        QCOMPARE(f->DBGrid1->model()->headerData(7, Qt::Horizontal).toString(), QString("Padrão"));
    }

    // With no value the totals cover every line; F2 does nothing.
    void movimentosSemFiltro()
    {
        RecordingMessages msgs;
        auto* f = abreMovimentos();
        QVERIFY(f);
        QCOMPARE(f->edtTotalEntradas->text(), QString("0"));
        f->btnPesquisar->click();
        DataSet* ds = f->dsPadrao->dataSet();
        // All 18 lines that linha inserted.
        QCOMPARE(ds->recordCount(), 18);
        QVERIFY(!ds->sql().contains("where"));
        // Entries 2.4+0.4+0.5+2.5+3.5+1.4+1.4+5+5+7+1+1+6+10+3 = 50.1, exits 1+4+3 = 8.
        QCOMPARE(f->edtTotalEntradas->text(), QString("50"));
        QCOMPARE(f->edtTotalSaidas->text(), QString("8"));
        // 50.1 - 8 = 42.1, shown as 42, the same figure as the stock total.
        QCOMPARE(f->edtResultado->text(), QString("42"));
        QTest::keyClick(f->DBGrid1, Qt::Key_F2);
        QCoreApplication::processEvents();
        QCOMPARE(ds->state(), DataSetState::Browse);
        // F2 added no line: the table still holds 18.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO"), qint64(18));
    }

    // Another workstation is saving a line (its balance row moved, not committed): the
    // rebuild waits for it, then gives up with the lock conflict; nothing changed.
    void yOutraEstacaoSalvando()
    {
        const QString antes = tabelaSaldos();
        // A second attachment with an open transaction plays the workstation still saving.
        auto outraEstacao = fx->attachAgain();
        platform::db::Transaction tr(*outraEstacao);
        platform::db::Query::exec(tr, "insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                                      " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                                      " values (800, 1, 5, 1, 1, 1, 1, null, 510)");
        auto* f = abreRecalculo();
        QVERIFY(f);
        RecordingMessages msgs;
        msgs.answer(Answer::Yes);
        w->Executa([f] { f->btnConfirmarClick(); });
        // Exactly one warning, carrying the lock conflict, and no success notice.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.front().contains("lock conflict"), qPrintable(avisos.front()));
        QCOMPARE(msgs.count(), 1); // the question only
        // The rollback comes before the snapshot compare. Until then the other transaction is
        // still open.
        tr.rollback();
        // tabelaSaldos reads on its own attachment, so this shows the committed balances match the
        // earlier snapshot.
        QCOMPARE(tabelaSaldos(), antes);
    }

    // A failure half way (the database refuses one product's balance): the balances stay
    // exactly as they were, the error reaches the warning window, nothing says success.
    // Runs last: the refusing trigger stays.
    void zFalhaNoMeioDesfazTudo()
    {
        // Something to undo: a drifted balance.
        outra("update MOV_EST_ARMAZENA set QT_EST_ARMAZENA = 50 where ID_PRODUTO = 1");
        const QString antes = tabelaSaldos();
        outra("create exception E_TESTE_RECUSA 'saldo recusado pelo teste'");
        // Before insert, the trigger raises the exception for any product 3 balance row.
        outra("create trigger T_TESTE_RECUSA for MOV_EST_ARMAZENA active before insert position 10 as"
              " begin if (new.ID_PRODUTO = 3) then exception E_TESTE_RECUSA; end");
        auto* f = abreRecalculo();
        QVERIFY(f);
        RecordingMessages msgs;
        msgs.answer(Answer::Yes);
        int passos = 0;
        connect(f->pbProgresso, &QProgressBar::valueChanged, this, [&](int v) {
            if (v > 0)
                ++passos;
        });
        w->Executa([f] { f->btnConfirmarClick(); });
        // More than five positive progress steps came before the refusal.
        QVERIFY(passos > 5); // rows were written before the refusal
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.front().contains("saldo recusado pelo teste"), qPrintable(avisos.front()));
        // The only message is the question; no success notice follows the failure.
        QCOMPARE(msgs.texts(), QStringList{"Este processamento irá recalcular o estoque atual da Armazenagem. Confirma?"});
        // The drifted 50 and every other row are exactly as before, so the writes before the
        // refusal were undone.
        QCOMPARE(tabelaSaldos(), antes);
        // After the failure the form is usable again: the bar is hidden and both buttons are
        // enabled.
        QVERIFY(!f->pbProgresso->isVisible());
        QVERIFY(f->btnConfirmar->isEnabled());
        QVERIFY(f->btnFechar->isEnabled());
    }
};

// Builds the application and runs the private slots in their declared order, with init and cleanup
// around each one.
QTEST_MAIN(TestEstoqueAtual)
#include "tst_estoqueatual.moc"
