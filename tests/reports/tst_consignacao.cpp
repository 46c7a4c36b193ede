/*
 * Drives the three consignment reports the way a user would. Each test opens a parameter screen
 * through the menu command, sets the position date and filters, and presses print through imprime.
 * It then inspects the Document the preview would have shown, by item name. initTestCase fills one
 * shared database once with people, product groups, products, locations of two stock types and
 * dated movements. The expected quantities and values in later tests are sums over that data at
 * the chosen date. The clock is fixed at 10/06/2026, error screens are collected into avisos
 * instead of being shown, and cleanup closes every screen between tests.
 */
#include "RelatoriosDeTeste.h"

#include "common/Relogio.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmParRelConsignacaoPorProduto.h"
#include "reports/TfrmParRelConsignacaoPorResponsavel.h"
#include "reports/TfrmParRelDeclaracaoProdutosPoderTerceiros.h"
#include "reports/TfrmRelatorioConsignacaoPorProduto.h"
#include "reports/TfrmRelatorioConsignacaoPorResponsavel.h"
#include "reports/TfrmRelatorioDeclaracaoProdutosPoderTerceiros.h"
#include "shell/TfrmErroSistema.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include <optional>

using namespace platform::db;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;

namespace {

// Texts of report items, in the order given, ready for list comparison.
QStringList textos(const std::vector<const platform::report::DocumentItem*>& itens)
{
    QStringList r;
    for (const auto* i : itens)
        r << i->text;
    return r;
}

// Texts of every item named nome on one page.
QStringList textos(const platform::report::Page& p, const QString& nome)
{
    return textos(p.findAll(nome));
}

} // namespace

// The consignment reports opened from the menu on a real database and run through their previews.
class TestConsignacao : public QObject, public RelatoriosDeTeste {
    Q_OBJECT

    QStringList avisos;
    // The last document number used; each movimento takes the next one as the id of both the
    // header and its single line.
    int documento_ = 0;

    // Every row the tests add goes through here, with fx->execElsewhere.
    void outra(const QString& sql) { fx->execElsewhere(sql); }

    // A movement document of one line: product, location, quantity, factor, representative.
    void movimento(const QDate& data, int produto, int local, const QString& quantidade, int fator, std::optional<int> vendedor)
    {
        // The first call uses 1, the second 2, and so on, so ids never repeat within the run.
        ++documento_;
        // Motive 1 is used for a positive factor and 2 otherwise, the two motives inserted in
        // initTestCase. Dates go in as dd.MM.yyyy, and a missing representative goes in as SQL
        // null.
        outra(QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR, ID_VENDEDOR)"
                             " values (%1, 'NF', %1, %2, '%3', 1, %4)")
                  .arg(documento_)
                  .arg(fator > 0 ? 1 : 2)
                  .arg(data.toString("dd.MM.yyyy"))
                  .arg(vendedor ? QString::number(*vendedor) : QString("null")));
        // One product line with presentation 1 and quality -9. The balance held is quantity ×
        // factor summed up to the date, as the totals below show: 10 × +1 and 4 × −1 leave 6.
        outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                             " QT_ARMAZENA_PRO, VL_FATOR_MOV, ID_PADRAO_QUALIDADE) values (%1, %1, %2, 1, %3, %4, %5, -9)")
                  .arg(documento_)
                  .arg(produto)
                  .arg(local)
                  .arg(quantidade)
                  .arg(fator));
    }


private slots:
    void initTestCase()
    {
        // Error screens raised by the program are collected as text instead of shown, so each test
        // can check that none occurred.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) { avisos << f.mmErro->toPlainText() + '\n' + f.memDetalhesTecnicos->toPlainText(); };
        // A fixed clock, so the date fields open on 10/06/2026, which menuEntries checks.
        DefineRelogio([] { return QDateTime(QDate(2026, 6, 10), QTime(8, 0, 0)); });
        montaJanela(QSize(1100, 760));

        // The company name used in the declaration text and in the by-product header.
        outra("update TAB_PARAMETRO set NM_EMPRESA = 'Ferragens Orvalen Ltda'");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (1, 'CLI-01', 'Construtora Alfa', 'ALFA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, NO_CNPJ_CPF, CT_REPRESENT)"
              " values (2, 'REP-02', 'Joana Reis', 'JOANA', '12345678901', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, NO_CNPJ_CPF, CT_REPRESENT)"
              " values (3, 'REP-03', 'Marcos Souza Comércio Ltda', 'MARCOS', '12345678000195', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_REPRESENT) values (4, 'REP-04', 'Pedro Alves', 'PEDRO', 'S')");
        // People 5 and 6 are neither client nor representative; they appear only as responsible
        // for locations.
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (5, 'RSP-05', 'Luiz Prado', 'LUIZ')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (6, 'RSP-06', 'Rita Moura', 'RITA')");
        outra("insert into TAB_GRUPO_PRODUTO values (1, 'Ferramentas', 'FER')");
        outra("insert into TAB_GRUPO_PRODUTO values (2, 'Tintas', 'TIN')");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, ID_GR_PRODUTO, VL_VENDA) values (1, 'P-100', 'Parafuso Sextavado', 1, 2.50)");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, ID_GR_PRODUTO, VL_VENDA) values (2, 'M-300', 'Martelo de Unha', 1, 30.00)");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, ID_GR_PRODUTO, VL_VENDA) values (3, 'Z-200', 'Zarcão Galão', 2, 12.00)");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, ID_GR_PRODUTO, VL_VENDA) values (4, 'T-500', 'Trena 5 m', 1, 10.00)");
        outra("insert into TAB_APRES_PRODUTO values (1, 'CX', 'Caixa')");
        outra("insert into TAB_MOTIVO_MOV values (1, 'Remessa', 'E')");
        outra("insert into TAB_MOTIVO_MOV values (2, 'Venda', 'S')");
        // A location whose abbreviation doubles as its description, with a stock type and a
        // responsible person.
        auto local = [this](int id, const char* sigla, int tipo, int responsavel) {
            outra(QStringLiteral("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
                                 " values (%1, '%2', '%2', %3, %4)")
                      .arg(id)
                      .arg(sigla)
                      .arg(tipo)
                      .arg(responsavel));
        };
        // Type 1 is the warehouse; the reports count only the type 2 locations.
        local(1, "A01", 1, 2); // Joana is responsible for a warehouse location too: not consignment
        local(2, "C-JOA", 2, 2);
        local(3, "C-MAR", 2, 3);
        local(5, "C-LUI", 2, 5);
        local(6, "C-RIT", 2, 6);

        // March: Joana and Marcos.
        movimento({2026, 3, 1}, 1, 2, "10", +1, 2);            // entered under Joana herself
        movimento({2026, 3, 15}, 1, 2, "4", -1, 4);            // sold under Pedro
        movimento({2026, 3, 5}, 2, 2, "2", +1, std::nullopt);  // a transfer: no representative
        movimento({2026, 3, 3}, 3, 2, "4", +1, 2);
        movimento({2026, 3, 20}, 3, 2, "4", -1, 2);            // back to zero
        // Location 3's only entry by the end of March: 5 of product 3.
        movimento({2026, 3, 2}, 3, 3, "5", +1, 3);
        movimento({2026, 3, 2}, 1, 1, "500", +1, 2);           // warehouse stock: never counted
        movimento({2026, 4, 5}, 3, 3, "10", +1, 3);            // after the declaration's date

        // May: Luiz (the consignment example) and Rita (a balance no entry covers).
        movimento({2026, 5, 1}, 4, 5, "10", +1, std::nullopt);
        movimento({2026, 5, 10}, 4, 5, "5", +1, std::nullopt);
        movimento({2026, 5, 15}, 4, 5, "7", -1, std::nullopt);
        movimento({2026, 5, 21}, 4, 5, "100", +1, std::nullopt);
        // A negative quantity with factor −1 adds 3 to location 6's balance, yet it is not an
        // entry line.
        movimento({2026, 5, 5}, 4, 6, "-3", -1, std::nullopt);
    }
    // Each test starts with no collected error screens.
    void init() { avisos.clear(); }
    // Closes every screen and clears the preview hook, so no test sees another's windows.
    void cleanup() { fechaTelas(); }
    void cleanupTestCase() { encerra(); }

    void menuEntries_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nome");
        // The columns are the action's object name, its menu text, the screen's object name, its
        // title and the report name in the name field. Title and name differ in each row.
        QTest::newRow("declaration") << "DeclaraodeProdutosemPoderdeTerceiros1" << "Declaração de Produtos em Poder de Terceiros"
                                     << "frmParRelDeclaracaoProdutosPoderTerceiros" << "Declaração de Produtos em Poder de Terceiros"
                                     << "Declaração de Produtos em Poder de Terceiros";
        QTest::newRow("by responsible") << "RelatriodeConsignaopoResponsvel1" << "Relatório de Consignação por Responsável"
                                        << "frmParRelConsignacaoPorResponsavel" << "Relatório de Consignação por Responsável"
                                        << "Consignação por Responsável";
        QTest::newRow("by product") << "RelatriodeConsignaoporProduto1" << "Relatório de Consignação por Produto"
                                    << "frmParRelConsignacaoPorProduto" << "Relatório de Consignação por Produto na Armazenagem"
                                    << "Consignação por Produto";
    }
    void menuEntries()
    {
        QFETCH(QString, acao);
        QFETCH(QString, entrada);
        QFETCH(QString, tela);
        QFETCH(QString, titulo);
        QFETCH(QString, nome);
        QAction* a = w->Menu("Estoque")->findChild<QAction*>(acao);
        QVERIFY(a);
        QCOMPARE(a->text(), entrada);
        a->trigger();
        auto* t = qobject_cast<TfrmParametroRelatorio*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(t);
        QCOMPARE(t->objectName(), tela);
        QCOMPARE(t->windowTitle(), titulo);
        QCOMPARE(t->mskNomeRelatorio->text(), nome);
        auto* data = t->findChild<platform::widgets::DBDateEdit*>("dtPosicaoEstoque");
        QVERIFY(data);
        // The position date opens on today's date from the fixed clock.
        QCOMPARE(data->date(), QDate(2026, 6, 10));
    }

    // ------------------------------------------------------------ declaration

    void declarationTwoPersons()
    {
        // abre runs the menu command and casts the active screen to the expected type, giving null
        // if another kind of screen is active.
        auto* tela = abre<TfrmParRelDeclaracaoProdutosPoderTerceiros>("DeclaraodeProdutosemPoderdeTerceiros1Click");
        // An empty representative means every person.
        QCOMPARE(tela->lkRepresentante->emptyText(), QString("<Todos>"));
        tela->dtPosicaoEstoque->setDate({2026, 3, 31});
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        // The report form variable is null again once printing returns.
        QVERIFY(!frmRelatorioDeclaracaoProdutosPoderTerceiros);
        // One section per person, each on its own page.
        QCOMPARE(doc->pageCount(), 2);
        const auto& joana = doc->pages[0];
        const auto& marcos = doc->pages[1];
        for (const auto* p : {&joana, &marcos}) {
            QCOMPARE(p->find("lblTitulo")->text, QString("Declaração de Produtos em Poder de Terceiros"));
            QCOMPARE(p->find("qrlPosicao")->text, QString("31/03/2026"));
            QVERIFY(p->hasText("Posição Atualizada em:"));
            QVERIFY(p->hasText("Declaro estar em meu poder os produtos discriminados abaixo, que reconheço serem de propriedade da"));
            QCOMPARE(p->find("qrlDeclaracao2")->text, QString("Ferragens Orvalen Ltda, e sobre os quais assumo inteira responsabilidade."));
            for (const char* h : {"Código", "Produto", "Qtde.", "Pc. Unitário", "Pc. Total", "Valor Total dos Produtos:", "CNPJ/CPF:"})
                QVERIFY2(p->hasText(QString::fromUtf8(h)), h);
            QCOMPARE(QString(p->find("qrmAceite")->text).replace('\n', ' '),
                     QString("Aceito com verdadeiras as quantidades e valores acima indicados e autorizo a cobrança dos valores "
                             "proporcionais em caso de eventual perda ou dano."));
            QVERIFY(p->find("linAssinatura"));
            // The signature block is whole on the page of its section.
            QVERIFY(p->find("linAssinatura")->rect.top() > p->find("qreValorTotal")->rect.top());
            QVERIFY(p->find("NM_PESSOA")->alignment & Qt::AlignHCenter);
        }
        // Joana: the product entered under her and partly sold under Pedro is one line
        // with what she holds; the transfer without representative counts too; zero
        // balances and warehouse stock are left out.
        QCOMPARE(textos(joana, "CD_PRODUTO"), QStringList({"M-300", "P-100"}));
        // Quantities show three decimals, prices two: 2 × 30,00 = 60,00 and 6 × 2,50 = 15,00, for
        // a total of 75,00.
        QCOMPARE(textos(joana, "QTDE"), QStringList({"2,000", "6,000"}));
        QCOMPARE(textos(joana, "VL_VENDA"), QStringList({"30,00", "2,50"}));
        QCOMPARE(textos(joana, "PC_TOTAL"), QStringList({"60,00", "15,00"}));
        QCOMPARE(textos(joana, "qreValorTotal"), QStringList({"75,00"}));
        QCOMPARE(textos(joana, "NM_PESSOA"), QStringList({"Joana Reis"}));
        // Eleven digits are masked as a CPF; the fourteen on the next page are masked as a CNPJ.
        QCOMPARE(textos(joana, "qrlCnpjCpf"), QStringList({"123.456.789-01"}));
        // Marcos: what entered after the date is not counted; his own total.
        QCOMPARE(textos(marcos, "CD_PRODUTO"), QStringList({"Z-200"}));
        QCOMPARE(textos(marcos, "QTDE"), QStringList({"5,000"}));
        // 5 × 12,00 = 60,00; the 10 entered on 05/04 fall after 31/03.
        QCOMPARE(textos(marcos, "qreValorTotal"), QStringList({"60,00"}));
        QCOMPARE(textos(marcos, "NM_PESSOA"), QStringList({"Marcos Souza Comércio Ltda"}));
        QCOMPARE(textos(marcos, "qrlCnpjCpf"), QStringList({"12.345.678/0001-95"}));
    }

    void declarationOnePerson()
    {
        auto* tela = abre<TfrmParRelDeclaracaoProdutosPoderTerceiros>("DeclaraodeProdutosemPoderdeTerceiros1Click");
        tela->dtPosicaoEstoque->setDate({2026, 4, 30});
        tela->lkRepresentante->setKeyValue(3);
        const auto doc = imprime(tela);
        QVERIFY(doc);
        // On 30/04, location 3 holds 5 + 10 = 15 of product 3, and 15 × 12,00 = 180,00. The filter
        // leaves just that person's page.
        QCOMPARE(doc->pageCount(), 1);
        QCOMPARE(textos(doc->findAll("QTDE")), QStringList({"15,000"}));
        QCOMPARE(textos(doc->findAll("qreValorTotal")), QStringList({"180,00"}));
    }

    // Many products for one person: the signature block moves whole to the next page.
    void declarationSignatureNeverSplits()
    {
        // Sixty products at price 1, each entered once at location 6 on 10/01, which is enough to
        // overflow a page. Location 6's other line is dated May, so on 31/01 only these sixty
        // count.
        for (int i = 0; i < 60; ++i) {
            outra(QStringLiteral("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, ID_GR_PRODUTO, VL_VENDA) values (%1, 'X-%1', 'Item %1', 1, 1)")
                      .arg(100 + i));
            movimento({2026, 1, 10}, 100 + i, 6, "1", +1, std::nullopt);
        }
        auto* tela = abre<TfrmParRelDeclaracaoProdutosPoderTerceiros>("DeclaraodeProdutosemPoderdeTerceiros1Click");
        tela->dtPosicaoEstoque->setDate({2026, 1, 31});
        const auto doc = imprime(tela);
        // The added lines are deleted before any check, so a failing check leaves no extra stock
        // for later tests; the products themselves remain.
        outra("delete from MOV_ARMAZENA_PRO where ID_PRODUTO >= 100");
        QVERIFY(doc);
        QVERIFY(doc->pageCount() >= 2);
        // 60u because findAll returns a std::vector, whose size is unsigned.
        QCOMPARE(doc->findAll("CD_PRODUTO").size(), 60u);
        // The whole footer band on one page, after the last line.
        const auto& ultima = doc->pages.back();
        for (const char* n : {"qreValorTotal", "qrmAceite", "linAssinatura", "NM_PESSOA", "qrlCnpjCpf"})
            QVERIFY2(ultima.find(n), n);
        QCOMPARE(doc->findAll("qreValorTotal").size(), 1u);
        // One total for the single person: 60 × 1,00.
        QCOMPARE(textos(doc->findAll("qreValorTotal")), QStringList({"60,00"}));
    }

    void declarationRefusals_data()
    {
        QTest::addColumn<bool>("semData");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no date") << true << "Informe a data da posição do estoque";
        QTest::newRow("no rows") << false << "Nenhum registro encontrado";
    }
    void declarationRefusals()
    {
        QFETCH(bool, semData);
        QFETCH(QString, mensagem);
        auto* tela = abre<TfrmParRelDeclaracaoProdutosPoderTerceiros>("DeclaraodeProdutosemPoderdeTerceiros1Click");
        // A date before every movement, so the no-date row has a date to clear and the no-rows row
        // finds nothing.
        tela->dtPosicaoEstoque->setDate({2025, 1, 1});
        if (semData)
            tela->dtPosicaoEstoque->clearDate();
        // Focus is placed elsewhere first, so the no-date case can show that the screen moves
        // focus to the date field.
        tela->lkRepresentante->setFocus();
        RecordingMessages msgs;
        // With no preview shown, imprime returns an empty optional.
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        QVERIFY(!frmRelatorioDeclaracaoProdutosPoderTerceiros);
        QVERIFY(avisos.isEmpty());
        if (semData)
            QCOMPARE(QApplication::focusWidget(), tela->dtPosicaoEstoque);
    }

    // ------------------------------------------------------------ by responsible person

    void byResponsibleConsignmentDate_data()
    {
        QTest::addColumn<QDate>("posicao");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("permanencia");
        // 10 in on 01/05, 5 on 10/05, 7 out on 15/05: on 20/05 the 8 held are covered only from 01/05.
        QTest::newRow("after the exit") << QDate(2026, 5, 20) << "8" << "80,00" << "01/05/2026" << "19 dias";
        // On 12/05 nothing has left yet: 15 held, 150,00, 11 days.
        QTest::newRow("before the exit") << QDate(2026, 5, 12) << "15" << "150,00" << "01/05/2026" << "11 dias";
        // The day of the entry itself counts as zero days.
        QTest::newRow("on the first day") << QDate(2026, 5, 1) << "10" << "100,00" << "01/05/2026" << "0 dias";
        // With the 100 of 21/05 the 108 held still reach back to the oldest unit, of 01/05.
        QTest::newRow("after a later entry") << QDate(2026, 5, 21) << "108" << "1.080,00" << "01/05/2026" << "20 dias";
    }
    void byResponsibleConsignmentDate()
    {
        QFETCH(QDate, posicao);
        QFETCH(QString, saldo);
        QFETCH(QString, valor);
        QFETCH(QString, data);
        QFETCH(QString, permanencia);
        auto* tela = abre<TfrmParRelConsignacaoPorResponsavel>("RelatriodeConsignaopoResponsvel1Click");
        tela->dtPosicaoEstoque->setDate(posicao);
        // Responsible person 5, whose location holds only product 4.
        tela->lkResponsavel->setKeyValue(5);
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioConsignacaoPorResponsavel);
        QCOMPARE(textos(doc->findAll("NM_PRODUTO")), QStringList({"Trena 5 m"}));
        QCOMPARE(textos(doc->findAll("QT_ARMAZENA_PRO")), QStringList({saldo}));
        QCOMPARE(textos(doc->findAll("VALOR")), QStringList({valor}));
        QCOMPARE(textos(doc->findAll("qrlDataConsignacao")), QStringList({data}));
        QCOMPARE(textos(doc->findAll("qrlPermanencia")), QStringList({permanencia}));
        QCOMPARE(textos(doc->findAll("NM_PESQUISA")), QStringList({"LUIZ"}));
        // With a single line, the person's totals and the grand totals equal that line.
        QCOMPARE(textos(doc->findAll("qreEstoqueResponsavel")), QStringList({saldo}));
        QCOMPARE(textos(doc->findAll("qreValorResponsavel")), QStringList({valor}));
        QCOMPARE(textos(doc->findAll("qreEstoqueGeral")), QStringList({saldo}));
        QCOMPARE(textos(doc->findAll("qreValorGeral")), QStringList({valor}));
        const auto& p = doc->pages.front();
        // The header repeats the chosen position date as dd/MM/yyyy.
        QCOMPARE(p.find("qrlPosicao")->text, posicao.toString("dd/MM/yyyy"));
        for (const char* h : {"Posição de Estoque no Dia:", "Responsável:", "Produto", "Estoque", "Valor", "Código", "Data Consig._",
                              "Permanência", "Total do Responsável", "Total Geral"})
            QVERIFY2(p.hasText(QString::fromUtf8(h)), h);
    }

    // A balance that came in otherwise than by an entry line: no date, no stay.
    void byResponsibleUncoveredBalance()
    {
        auto* tela = abre<TfrmParRelConsignacaoPorResponsavel>("RelatriodeConsignaopoResponsvel1Click");
        tela->dtPosicaoEstoque->setDate({2026, 5, 20});
        // Person 6's location has only the negative-quantity line.
        tela->lkResponsavel->setKeyValue(6);
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(textos(doc->findAll("QT_ARMAZENA_PRO")), QStringList({"3"}));
        QCOMPARE(textos(doc->findAll("qrlDataConsignacao")), QStringList({""}));
        QCOMPARE(textos(doc->findAll("qrlPermanencia")), QStringList({""}));
    }

    // Every person: one group per location with its totals, and the grand total.
    void byResponsibleEveryone()
    {
        auto* tela = abre<TfrmParRelConsignacaoPorResponsavel>("RelatriodeConsignaopoResponsvel1Click");
        QCOMPARE(tela->lkResponsavel->emptyText(), QString("<Todos>"));
        tela->dtPosicaoEstoque->setDate({2026, 5, 20});
        const auto doc = imprime(tela);
        QVERIFY(doc);
        // JOANA (Martelo 2, Parafuso 6), LUIZ 8, MARCOS 15, RITA 3.
        QCOMPARE(textos(doc->findAll("NM_PESQUISA")), QStringList({"JOANA", "LUIZ", "MARCOS", "RITA"}));
        // Location 1, of type 1, and its 500 units are left out. Person 4 is named on a movement
        // but responsible for no location, so never appears.
        QCOMPARE(textos(doc->findAll("qreEstoqueResponsavel")), QStringList({"8", "8", "15", "3"}));
        QCOMPARE(textos(doc->findAll("qreValorResponsavel")), QStringList({"75,00", "80,00", "180,00", "30,00"}));
        // 8 + 8 + 15 + 3 = 34, and 75 + 80 + 180 + 30 = 365.
        QCOMPARE(textos(doc->findAll("qreEstoqueGeral")), QStringList({"34"}));
        QCOMPARE(textos(doc->findAll("qreValorGeral")), QStringList({"365,00"}));
        // Marcos's 5 came on 02/03 and 10 on 05/04: the 15 are covered from 02/03.
        QCOMPARE(textos(doc->findAll("qrlDataConsignacao")), QStringList({"05/03/2026", "01/03/2026", "01/05/2026", "02/03/2026", ""}));
    }

    void byResponsibleRefusals_data()
    {
        QTest::addColumn<bool>("semData");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no date") << true << "Informe a data da posição do estoque.";
        QTest::newRow("no rows") << false << "Nenhum registro encontrado.";
    }
    void byResponsibleRefusals()
    {
        QFETCH(bool, semData);
        QFETCH(QString, mensagem);
        auto* tela = abre<TfrmParRelConsignacaoPorResponsavel>("RelatriodeConsignaopoResponsvel1Click");
        // A date before every movement, so with a date set there are no rows.
        tela->dtPosicaoEstoque->setDate({2025, 1, 1});
        if (semData)
            tela->dtPosicaoEstoque->clearDate();
        tela->lkResponsavel->setFocus();
        RecordingMessages msgs;
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        QVERIFY(!frmRelatorioConsignacaoPorResponsavel);
        QVERIFY(avisos.isEmpty());
        QCOMPARE(QApplication::focusWidget(), tela->lkResponsavel); // no focus change
    }

    // ------------------------------------------------------------ by product

    void byProduct()
    {
        // The group caption comes from TAB_PARAMETRO. It is set before opening and cleared right
        // after, so the checks below show it was taken when the screen opened.
        outra("update TAB_PARAMETRO set NM_GRUPO_PRODUTO = 'Família'");
        auto* tela = abre<TfrmParRelConsignacaoPorProduto>("RelatriodeConsignaoporProduto1Click");
        outra("update TAB_PARAMETRO set NM_GRUPO_PRODUTO = null");
        QCOMPARE(tela->lblGrupoProduto->text(), QString("Família"));
        QCOMPARE(tela->lkGrupoProduto->emptyText(), QString("<Todos>"));
        tela->dtPosicaoEstoque->setDate({2026, 3, 31});
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioConsignacaoPorProduto);
        // Ferramentas: Martelo (Joana 2), Parafuso (Joana 6); Tintas: Zarcão back to
        // zero at Joana's, 5 at Marcos's.
        QCOMPARE(textos(doc->findAll("NM_GR_PRODUTO")), QStringList({"Ferramentas", "Tintas"}));
        // Product 3 appears once per location. This report keeps the zero line that the
        // declaration leaves out.
        QCOMPARE(textos(doc->findAll("NM_PRODUTO")), QStringList({"Martelo de Unha", "Parafuso Sextavado", "Zarcão Galão", "Zarcão Galão"}));
        QCOMPARE(textos(doc->findAll("NM_PESQUISA")), QStringList({"JOANA", "JOANA", "JOANA", "MARCOS"}));
        QCOMPARE(textos(doc->findAll("ESTOQUE")), QStringList({"2", "6", "0", "5"}));
        // Ferramentas has 2 + 6 = 8 and Tintas 0 + 5 = 5, for 13 in all.
        QCOMPARE(textos(doc->findAll("qreEstoqueGrupo")), QStringList({"8", "5"}));
        QCOMPARE(textos(doc->findAll("qreEstoqueGeral")), QStringList({"13"}));
        QCOMPARE(textos(doc->findAll("lblGrupo")), QStringList({"Família", "Família"}));
        QCOMPARE(textos(doc->findAll("lblTotalGrupo")), QStringList({"Total p/ Família", "Total p/ Família"}));
        const auto& p = doc->pages.front();
        QCOMPARE(p.find("NM_EMPRESA")->text, QString("Ferragens Orvalen Ltda"));
        for (const char* h : {"Produto", "Estoque", "Representante", "Código", "Total Geral", "Posição de Estoque no Dia:"})
            QVERIFY2(p.hasText(QString::fromUtf8(h)), h);
    }

    void byProductGroupFilter()
    {
        auto* tela = abre<TfrmParRelConsignacaoPorProduto>("RelatriodeConsignaoporProduto1Click");
        tela->dtPosicaoEstoque->setDate({2026, 3, 31});
        // Group 2 only. With the parameter now null, the captions fall back to the default text.
        tela->lkGrupoProduto->setKeyValue(2);
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(textos(doc->findAll("ESTOQUE")), QStringList({"0", "5"}));
        QCOMPARE(textos(doc->findAll("lblGrupo")), QStringList({"Grupo do Produto"}));
        QCOMPARE(textos(doc->findAll("lblTotalGrupo")), QStringList({"Total p/ Grupo do Produto"}));
    }

    void byProductRefusals_data()
    {
        QTest::addColumn<bool>("semData");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no date") << true << "Informe a data da posição do estoque.";
        QTest::newRow("no rows") << false << "Nenhum registro encontrado.";
    }
    void byProductRefusals()
    {
        QFETCH(bool, semData);
        QFETCH(QString, mensagem);
        auto* tela = abre<TfrmParRelConsignacaoPorProduto>("RelatriodeConsignaoporProduto1Click");
        // A date before every movement, so the no-rows row finds nothing.
        tela->dtPosicaoEstoque->setDate({2025, 1, 1});
        if (semData)
            tela->dtPosicaoEstoque->clearDate();
        RecordingMessages msgs;
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        // No report form remains after a refusal.
        QVERIFY(!frmRelatorioConsignacaoPorProduto);
        QVERIFY(avisos.isEmpty());
    }
};

QTEST_MAIN(TestConsignacao)
#include "tst_consignacao.moc"
