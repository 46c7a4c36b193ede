/*
 * Drives the person-search dialog TfrmPesquisaPessoaComercio and the PesquisaPessoa function
 * against a register of twelve persons with addresses. initTestCase fills states, cities, persons
 * and addresses through gen and passes gen to DefineTransacaoGeral; cleanupTestCase clears that
 * again with nullptr. Each test opens a fresh dialog with abre, fills fields, presses keys or
 * buttons, and checks the listed codes through codigos, the ticked categories through marcadas and
 * the chosen key in iidPessoa. RecordingMessages captures message boxes, so a test can assert that
 * none appeared or exactly which did. pesquisaExata changes the exact-code setting in
 * tab_parametro before a dialog opens.
 */
#include "support/TestDatabase.h"

#include "common/UnFuncoes.h"
#include "forms/TfrmPesquisaPessoaComercio.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace platform::db;
using platform::data::DataSet;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

// The person search on a register of persons of every category, with billing
// addresses in several cities and states.
class TestPesquisaPessoa : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Writes test data and the search setting. executa commits after each statement, so a dialog
    // opened afterwards sees the change.
    std::unique_ptr<Transaction> gen;

    void executa(const QString& sql)
    {
        Query::exec(*gen, sql);
        gen->commit();
    }
    void pesquisaExata(const QString& st)
    {
        // st is "S" or "N". The code-prefix rows of search_data show that "S" makes the code
        // search exact.
        executa("update tab_parametro set st_pesquisa_exata_pessoa = " + quoted(st));
    }

    // The dialog as PesquisaPessoa prepares it, shown and active.
    static std::unique_ptr<TfrmPesquisaPessoaComercio> abre(const QString& tipo)
    {
        // iidPessoa starts at 0, the value for no choice. The dialog is shown and activated
        // because the key clicks and focus checks below need an active window.
        auto f = std::make_unique<TfrmPesquisaPessoaComercio>();
        f->iidPessoa = 0;
        f->sTipoPesquisa = tipo;
        f->show();
        // An inactive window only triggers a warning here; the later focus and key checks then
        // fail on their own.
        if (!QTest::qWaitForWindowActive(f.get()))
            qWarning("dialog not active");
        return f;
    }
    // The codes of the result list, in its order.
    static QString codigos(TfrmPesquisaPessoaComercio* f)
    {
        QStringList r;
        // A closed query returns <fechada>, which matches no expected code list. Codes are read
        // from the grid's first column, so the result follows the grid's order.
        DataSet* ds = f->IBQ_PesquisaPessoa;
        if (!ds->isActive())
            return QStringLiteral("<fechada>");
        for (int i = 0; i < ds->recordCount(); ++i)
            r << f->DBGrid1->cellText(i, 0);
        return r.join(',');
    }
    static QString marcadas(TfrmPesquisaPessoaComercio* f)
    {
        QStringList r;
        // Lists ticked boxes by object name in findChildren order; the expected strings follow
        // that order, for example ckbCliente before ckbFornecedor.
        for (QCheckBox* c : f->gbCategoria->findChildren<QCheckBox*>())
            if (c->isChecked())
                r << c->objectName();
        return r.join(',');
    }
    static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Focus is set first because Enter does different things depending on which widget holds
        // the focus.
        w->setFocus();
        QTest::keyClick(w, k, m);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        gen = std::make_unique<Transaction>(fx->db());
        DefineTransacaoGeral(gen.get());

        // RS has no city, yet it still appears in the state lookup checked later.
        for (const char* s : {"'SP', 'São Paulo'", "'MG', 'Minas Gerais'", "'RJ', 'Rio de Janeiro'", "'RS', 'Rio Grande do Sul'"})
            Query::exec(*gen, QString("insert into tab_estado (sg_estado, nm_estado) values (%1)").arg(s));
        for (const char* s : {"1, 'Campinas', 'SP'", "2, 'Belo Horizonte', 'MG'", "3, 'Santos', 'SP'", "4, 'Niterói', 'RJ'"})
            Query::exec(*gen, QString("insert into tab_cidade (id_cidade, nm_cidade, sg_estado) values (%1)").arg(s));
        // id, code, search name, full name, CNPJ/CPF, then the flags customer, supplier,
        // carrier, others, own company, representative.
        const char* pessoas[] = {
            "1, 'C001', 'JOAO DA SILVA', 'Joao da Silva', '12345678901', 'S', 'N', 'N', 'N', 'N', 'N'",
            "2, 'F001', 'FERRAGENS BRASIL', 'Ferragens Silva Ltda', '11222333000181', 'N', 'S', 'N', 'N', 'N', 'N'",
            "3, 'E001', 'ORVALEN MATRIZ', 'Orvalen Rivarud Ltda', '99888777000100', 'N', 'N', 'N', 'N', 'S', 'N'",
            "4, 'M001', 'CARLOS MOTORISTA', 'Carlos Pereira', '98765432100', 'N', 'N', 'N', 'S', 'N', 'N'",
            "5, 'T001', 'TRANSPORTES RAPIDO', 'Transportes Rápido SA', '55444333000122', 'N', 'N', 'S', 'N', 'N', 'N'",
            "6, 'V001', 'ANA VENDAS', 'Ana Representações', '22233344455', 'N', 'N', 'N', 'N', 'N', 'S'",
            "7, '12', 'DOZE COMERCIO', 'Doze', null, 'S', 'N', 'N', 'N', 'N', 'N'",
            "8, '120', 'CENTO E VINTE', 'Cento e Vinte', null, 'S', 'N', 'N', 'N', 'N', 'N'",
            "9, 'C002', 'João Gonçalves', 'JOÃO GONÇALVES ME', '33344455566', 'S', 'N', 'N', 'N', 'N', 'N'",
            "10, 'D''1', 'D''AVILA MOVEIS', 'D''Ávila Móveis', '44455566677', 'S', 'N', 'N', 'N', 'N', 'N'",
            "11, 'X001', 'SEM CATEGORIA', 'Sem Categoria', null, 'N', null, 'N', 'N', 'N', 'N'",
            "12, 'CF01', 'MISTA COMERCIO', 'Mista', null, 'S', 'S', 'N', 'N', 'N', 'N'",
        };
        // Persons 7 and 8, with codes 12 and 120, separate exact from prefix code searches. Person
        // 10 has quotes in its code and names. Person 11 belongs to no category and has a NULL
        // supplier flag. Person 12 is both customer and supplier.
        for (const char* p : pessoas)
            Query::exec(*gen, QString("insert into cad_pessoa (id_pessoa, cd_pessoa, nm_pesquisa, nm_pessoa, no_cnpj_cpf,"
                                      " ct_cliente, ct_fornecedor, ct_transport, ct_outros, ct_empresa, ct_represent) values (%1)")
                                  .arg(QString::fromUtf8(p)));
        // JOAO DA SILVA bills in Campinas and Santos (SP); the supplier bills in Belo
        // Horizonte and only delivers in Campinas; our company bills in Niterói.
        for (const char* e : {"1, 1, 1, 'S'", "2, 1, 3, 'S'", "3, 2, 2, 'S'", "4, 2, 1, 'N'", "5, 9, 1, 'S'", "6, 3, 4, 'S'"})
            Query::exec(*gen, QString("insert into cad_end_pessoa (id_end_pessoa, id_pessoa, id_cidade, st_fatura) values (%1)").arg(e));
        // Committed once here; the tests only read these rows, except where a test adds rows and
        // removes them again.
        gen->commit();
    }
    void cleanupTestCase()
    {
        // The general transaction is cleared before gen is destroyed.
        DefineTransacaoGeral(nullptr);
        gen.reset();
        fx.reset();
    }

    void theDialogAsTheOperatorSeesIt()
    {
        auto f = abre("G");
        QCOMPARE(f->windowTitle(), QString("Pesquisa de Pessoas"));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(f->minimumSize(), f->maximumSize());
        const QPoint centro = f->screen()->availableGeometry().center();
        // The dialog's centre may be at most 4 pixels, in Manhattan distance, from the centre of
        // the screen's available area.
        QVERIFY((f->geometry().center() - centro).manhattanLength() <= 4);
        QStringList rotulos;
        for (QLabel* l : f->findChildren<QLabel*>())
            rotulos << l->text();
        for (const char* r : {"Código", "Início do Nome", "Parte do Nome", "Início do Código", "CNPJ / CPF", "Cidade", "Estado"})
            QVERIFY2(rotulos.contains(QString::fromUtf8(r)), r);
        QCOMPARE(f->mskCodigo->maxLength(), 15);
        QCOMPARE(f->mskParteCodigo->maxLength(), 15);
        QCOMPARE(f->mskCNPJ_CPF->maxLength(), 14);
        QCOMPARE(f->ckbApenasCategoriasAbaixo->text(), QString("Apenas Pessoas das Categorias Abaixo"));
        QCOMPARE(f->gbCategoria->title(), QString("Categoria da Pessoa"));
        QCOMPARE(QStringList({f->ckbCliente->text(), f->ckbFornecedor->text(), f->ckbTransportadora->text(), f->ckbMotorista->text(),
                              f->ckbNossaEmpresa->text(), f->ckbVendedor->text()}),
                 QStringList({"Cliente", "Fornecedor", "Transportadora", "Motorista", "Nossa Rivarud", "Vendedor"}));
        QCOMPARE(f->BitBtn4->text(), QString("Pesquisar"));
        QCOMPARE(f->BitBtn4->toolTip(), QString("Pesquisa no cadastro de pessoas (F12)"));
        QCOMPARE(f->BitBtn2->text(), QString("Confirmar"));
        QCOMPARE(f->BitBtn2->toolTip(), QString("Confirma a pesquisa (Enter)"));
        QCOMPARE(f->BitBtn3->text(), QString("&Nova Pesquisa"));
        QCOMPARE(f->BitBtn3->toolTip(), QString("Inicia uma nova pesquisa (Alt + N)"));
        QCOMPARE(f->BitBtn1->text(), QString("&Fechar"));
        QCOMPARE(f->BitBtn1->toolTip(), QString("Fecha a pesquisa (Alt + F)"));
        QCOMPARE(QStringList({f->DBGrid1->columnTitle(0), f->DBGrid1->columnTitle(1), f->DBGrid1->columnTitle(2)}),
                 QStringList({"Código", "Nome da Pessoa", "CNPJ / CPF"}));
        QVERIFY(f->DBGrid1->isReadOnly());
        QCOMPARE(f->DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
        // The lookups list by name, with their empty texts first.
        QStringList cidades, estados;
        for (int i = 0; i < f->lkCidade->count(); ++i)
            cidades << f->lkCidade->itemText(i);
        for (int i = 0; i < f->lkEstado->count(); ++i)
            estados << f->lkEstado->itemText(i);
        // Entries are sorted by name after the empty entry. RS is listed although no city uses it,
        // so the state list comes from the states table.
        QCOMPARE(cidades, QStringList({"<Todas>", "Belo Horizonte", "Campinas", "Niterói", "Santos"}));
        QCOMPARE(estados, QStringList({"<Todos>", "Minas Gerais", "Rio Grande do Sul", "Rio de Janeiro", "São Paulo"}));
        QVERIFY(f->lkCidade->keyValue().isNull());
        // The count uses a point as thousands separator and is padded to six digits, so no rows
        // shows as 000.000.
        QCOMPARE(f->lblQtdePessoas->text(), QString("000.000"));
        QCOMPARE(f->focusWidget(), f->mskCodigo);
    }

    void searchTypes_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<bool>("apenas");
        QTest::addColumn<QString>("categorias");
        // Each type code sets the legend, whether Apenas is ticked, and which boxes start ticked.
        // An unknown code gets the generic legend and no category.
        QTest::newRow("G") << "G" << "Parâmetros para Pesquisa de Pessoas" << false << "";
        QTest::newRow("C") << "C" << "Parâmetros para Pesquisa de Clientes" << true << "ckbCliente";
        QTest::newRow("R") << "R" << "Parâmetros para Pesquisa de Remetente / Destinatário" << true << "ckbCliente,ckbFornecedor,ckbNossaEmpresa";
        QTest::newRow("E") << "E" << "Parâmetros para Pesquisa de Nossa Rivarud" << true << "ckbNossaEmpresa";
        QTest::newRow("EM") << "EM" << "Parâmetros para Pesquisa de Emitente" << true << "";
        QTest::newRow("T") << "T" << "Parâmetros para Pesquisa de Transportador" << true << "ckbTransportadora,ckbMotorista";
        QTest::newRow("M") << "M" << "Parâmetros para Pesquisa de Motorista" << true << "ckbMotorista";
        QTest::newRow("TE") << "TE" << "Parâmetros para Pesquisa de Transportador" << true << "ckbTransportadora,ckbMotorista,ckbNossaEmpresa";
        QTest::newRow("V") << "V" << "Parâmetros para Pesquisa de Representante" << true << "ckbVendedor";
        QTest::newRow("FE") << "FE" << "Parâmetros para Pesquisa de Fornecedor e Nossa Rivarud" << true << "ckbFornecedor,ckbNossaEmpresa";
        QTest::newRow("CE") << "CE" << "Parâmetros para Pesquisa de Cliente e Nossa Rivarud" << true << "ckbCliente,ckbNossaEmpresa";
        QTest::newRow("other code") << "X" << "Parâmetros para Pesquisa" << false << "";
    }
    void searchTypes()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, legenda);
        QFETCH(bool, apenas);
        QFETCH(QString, categorias);
        auto f = abre(tipo);
        QCOMPARE(f->lblLegendaParametro->text(), legenda);
        QCOMPARE(f->ckbApenasCategoriasAbaixo->isChecked(), apenas);
        QCOMPARE(marcadas(f.get()), categorias);
        // Every category box is enabled exactly when Apenas is ticked, for every type.
        for (QCheckBox* c : f->gbCategoria->findChildren<QCheckBox*>())
            QCOMPARE(c->isEnabled(), apenas);
    }

    void typeGDisablesTheCategoriesUntilTheOperatorAsks()
    {
        auto f = abre("G");
        QVERIFY(!f->ckbVendedor->isEnabled());
        // The click lands 5 pixels from the left edge, on the box indicator, so it toggles the
        // check box.
        QTest::mouseClick(f->ckbApenasCategoriasAbaixo, Qt::LeftButton, {}, QPoint(5, f->ckbApenasCategoriasAbaixo->height() / 2));
        QVERIFY(f->ckbApenasCategoriasAbaixo->isChecked());
        for (QCheckBox* c : f->gbCategoria->findChildren<QCheckBox*>())
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        f->ckbVendedor->setChecked(true);
        f->BitBtn4->click();
        QCOMPARE(codigos(f.get()), QString("V001"));
        f->ckbApenasCategoriasAbaixo->setChecked(false);
        QVERIFY(!f->ckbVendedor->isEnabled());
        f->BitBtn4->click();
        // With Apenas unticked, the ticked Vendedor box is ignored and all 12 persons are listed.
        QCOMPARE(f->IBQ_PesquisaPessoa->recordCount(), 12); // the ticked box no longer counts
    }

    void resetKeepsTheBoxesTickedByHand()
    {
        RecordingMessages msgs;
        auto f = abre("C");
        f->ckbFornecedor->setChecked(true);
        f->ckbCliente->setChecked(false);
        f->mskCodigo->setText("X");
        f->mskInicioNome->setText("A");
        f->mskParteNome->setText("B");
        f->mskParteCodigo->setText("C");
        f->mskCNPJ_CPF->setText("1");
        f->lkCidade->setKeyValue(1);
        f->lkEstado->setKeyValue("SP");
        f->ckbApenasCategoriasAbaixo->setChecked(true);
        // The search runs with every filter filled in, so the reset below has fields, lookups and
        // an open list to clear.
        f->BitBtn4->click();
        QVERIFY(f->IBQ_PesquisaPessoa->isActive());
        // "&Nova Pesquisa" by its mnemonic; the button clicks as it comes back up.
        tecla(f->mskParteNome, Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(!f->IBQ_PesquisaPessoa->isActive());
        for (QLineEdit* e : {f->mskCodigo, f->mskInicioNome, f->mskParteNome, f->mskParteCodigo, f->mskCNPJ_CPF})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QVERIFY(f->lkCidade->keyValue().isNull());
        QVERIFY(f->lkEstado->keyValue().isNull());
        QCOMPARE(f->lkCidade->currentText(), QString("<Todas>"));
        QVERIFY(!f->IBQ_PesquisaPessoa->isActive());
        QCOMPARE(f->lblQtdePessoas->text(), QString("000.000"));
        QCOMPARE(f->focusWidget(), f->mskCodigo);
        QCOMPARE(marcadas(f.get()), QString("ckbCliente,ckbFornecedor")); // Cliente by the type, Fornecedor by hand
        QVERIFY(msgs.isEmpty());
        QVERIFY(f->isVisible());

        // Type G clears "Apenas ..." and "Cliente", and nothing else.
        f->sTipoPesquisa = "G";
        f->ckbVendedor->setChecked(true);
        f->BitBtn3->click();
        QVERIFY(!f->ckbApenasCategoriasAbaixo->isChecked());
        QCOMPARE(marcadas(f.get()), QString("ckbFornecedor,ckbVendedor"));
        QVERIFY(!f->ckbFornecedor->isEnabled());
    }

    void search_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("parteNome");
        QTest::addColumn<QString>("inicioNome");
        QTest::addColumn<QString>("inicioCodigo");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<int>("cidade");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("exata");
        QTest::addColumn<QString>("esperado");
        // All twelve codes in nm_pesquisa order. C001's upper-case search name sorts before C002's
        // mixed-case one.
        const QString todos = "V001,M001,120,D'1,12,F001,C001,C002,CF01,E001,X001,T001";
        QTest::newRow("G: everybody by search name") << "G" << "" << "" << "" << "" << 0 << "" << "N" << todos;
        QTest::newRow("EM: no category condition") << "EM" << "" << "" << "" << "" << 0 << "" << "N" << todos;
        QTest::newRow("CE: customers and our company") << "CE" << "" << "" << "" << "" << 0 << "" << "N" << "120,D'1,12,C001,C002,CF01,E001";
        QTest::newRow("FE: suppliers and our company") << "FE" << "" << "" << "" << "" << 0 << "" << "N" << "F001,CF01,E001";
        QTest::newRow("M: Motorista is CT_OUTROS") << "M" << "" << "" << "" << "" << 0 << "" << "N" << "M001";
        QTest::newRow("T: carriers and drivers") << "T" << "" << "" << "" << "" << 0 << "" << "N" << "M001,T001";
        QTest::newRow("V: representatives") << "V" << "" << "" << "" << "" << 0 << "" << "N" << "V001";
        // "silva" matches C001 through its search name and F001 only through its full name.
        QTest::newRow("part of the name in either column") << "G" << "silva" << "" << "" << "" << 0 << "" << "N" << "F001,C001";
        QTest::newRow("part of the name within the categories") << "C" << "silva" << "" << "" << "" << 0 << "" << "N" << "C001";
        QTest::newRow("accented part of the name") << "G" << "joão" << "" << "" << "" << 0 << "" << "N" << "C002";
        // Both the search text and the column go through udf_upper, so the lower-case accented
        // text matches C002's mixed-case search name.
        QTest::newRow("accented mixed-case search name") << "G" << "gonçalves" << "" << "" << "" << 0 << "" << "N" << "C002";
        QTest::newRow("accent only in the full name") << "G" << "ávila m" << "" << "" << "" << 0 << "" << "N" << "D'1";
        QTest::newRow("start of the name") << "G" << "" << "jo" << "" << "" << 0 << "" << "N" << "C001,C002";
        // The start-of-name filter matches only at the start, and no name starts with "silva".
        QTest::newRow("start of the name is a prefix") << "G" << "" << "silva" << "" << "" << 0 << "" << "N" << "";
        // With exact search set to S, code 12 finds only 12. With N it is a prefix of 120 as well,
        // and both are listed in name order.
        QTest::newRow("start of the code, exact") << "G" << "" << "" << "12" << "" << 0 << "" << "S" << "12";
        QTest::newRow("start of the code, prefix") << "G" << "" << "" << "12" << "" << 0 << "" << "N" << "120,12";
        QTest::newRow("CNPJ / CPF prefix") << "G" << "" << "" << "" << "123" << 0 << "" << "N" << "C001";
        QTest::newRow("billing city") << "G" << "" << "" << "" << "" << 1 << "" << "N" << "C001,C002";
        // Joining the addresses lists a person once per billing address in SP, and the two SP
        // cities give C001 two rows.
        QTest::newRow("billing state: once per address") << "G" << "" << "" << "" << "" << 0 << "SP" << "N" << "C001,C001,C002";
        QTest::newRow("city and state") << "G" << "" << "" << "" << "" << 3 << "SP" << "N" << "C001";
        // Within CE, only E001 has a billing address in RJ.
        QTest::newRow("state within the categories") << "CE" << "" << "" << "" << "" << 0 << "RJ" << "N" << "E001";
        QTest::newRow("a quote in the name is data") << "G" << "d'av" << "" << "" << "" << 0 << "" << "N" << "D'1";
        QTest::newRow("a quote in the code is data") << "G" << "" << "" << "D'" << "" << 0 << "" << "N" << "D'1";
        // Quotes are treated as data. A text written to change the statement matches nobody, and
        // neither does the CNPJ one.
        QTest::newRow("a quote cannot widen the search") << "G" << "x' or 1=1 or 'x" << "" << "" << "" << 0 << "" << "N" << "";
        QTest::newRow("quote in the CNPJ / CPF") << "G" << "" << "" << "" << "1' or '1'='1" << 0 << "" << "N" << "";
    }
    void search()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, parteNome);
        QFETCH(QString, inicioNome);
        QFETCH(QString, inicioCodigo);
        QFETCH(QString, cnpj);
        QFETCH(int, cidade);
        QFETCH(QString, estado);
        QFETCH(QString, exata);
        QFETCH(QString, esperado);
        pesquisaExata(exata);
        RecordingMessages msgs;
        auto f = abre(tipo);
        f->mskParteNome->setText(parteNome);
        f->mskInicioNome->setText(inicioNome);
        f->mskParteCodigo->setText(inicioCodigo);
        f->mskCNPJ_CPF->setText(cnpj);
        if (cidade)
            f->lkCidade->setKeyValue(cidade);
        if (!estado.isEmpty())
            f->lkEstado->setKeyValue(estado);
        // F12 in a filter field runs the search.
        tecla(f->mskParteNome, Qt::Key_F12);
        QCOMPARE(codigos(f.get()), esperado);
        // The count comes from the commas; for example "F001,C001" gives 2 and the label 000.002.
        const int n = esperado.isEmpty() ? 0 : int(esperado.count(',')) + 1;
        QCOMPARE(f->lblQtdePessoas->text(), QString("000.%1").arg(n, 3, 10, QChar('0')));
        // After a search the focus moves to the result grid.
        QCOMPARE(f->focusWidget(), f->DBGrid1);
        QVERIFY(msgs.isEmpty());
        QVERIFY(f->isVisible());
    }

    void theStatementKeepsItsOrder()
    {
        pesquisaExata("N");
        auto f = abre("G");
        f->ckbApenasCategoriasAbaixo->setChecked(true);
        f->ckbVendedor->setChecked(true);
        f->ckbCliente->setChecked(true);
        f->mskParteNome->setText("silva");
        f->mskInicioNome->setText("jo");
        f->mskParteCodigo->setText("C0");
        f->mskCNPJ_CPF->setText("1");
        f->lkCidade->setKeyValue(1);
        f->lkEstado->setKeyValue("SP");
        // The expected text fixes how ComandoPesquisa builds the statement: joins to addresses and
        // cities when a city or state is set, the filters in field order, then one OR-ed term per
        // ticked category, with Vendedor mapped to CT_REPRESENT, and the name order last.
        QCOMPARE(f->ComandoPesquisa(),
                 QString(" select pe.id_pessoa, pe.cd_pessoa, pe.nm_pesquisa, pe.no_cnpj_cpf from cad_pessoa pe"
                         " inner join cad_end_pessoa cep on (cep.id_pessoa = pe.id_pessoa and cep.st_fatura = 'S')"
                         " inner join tab_cidade tc on (tc.id_cidade = cep.id_cidade)"
                         " where 0=0 "
                         " and (udf_upper(pe.nm_pesquisa) like '%SILVA%' or udf_upper(pe.nm_pessoa) like '%SILVA%')"
                         " and (udf_upper(pe.nm_pesquisa) like 'JO%' or udf_upper(pe.nm_pessoa) like 'JO%')"
                         " and pe.cd_pessoa like 'C0%'"
                         " and pe.no_cnpj_cpf like '1%'"
                         " and tc.id_cidade = 1"
                         " and tc.sg_estado = 'SP'"
                         "and ((pe.CT_CLIENTE = 'S')or (pe.CT_REPRESENT = 'S'))"
                         " order by pe.nm_pesquisa"));
        f->BitBtn4->click();
        // C001 is the one person that meets every filter: "silva", starts with "jo", code C0, CPF
        // starting with 1, billing in city 1 in SP, and a customer.
        QCOMPARE(codigos(f.get()), QString("C001"));
    }

    void confirmTheCode_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("escolhido");
        QTest::addColumn<QString>("mensagem");
        const QString fora = "Esta pessoa não pertence às categorias informadas.";
        const QString nenhum = "Código não Encontrado.";
        // escolhido is the person key expected in iidPessoa, or 0 when the code is refused with
        // mensagem.
        QTest::newRow("CE: a customer") << "CE" << "C001" << 1 << "";
        QTest::newRow("CE: our company") << "CE" << "E001" << 3 << "";
        QTest::newRow("CE: a supplier is refused") << "CE" << "F001" << 0 << fora;
        QTest::newRow("CE: an unknown code") << "CE" << "ZZZ" << 0 << nenhum;
        QTest::newRow("V: a customer is refused") << "V" << "C001" << 0 << fora;
        QTest::newRow("G: any person") << "G" << "F001" << 2 << "";
        QTest::newRow("G: an unknown code") << "G" << "ZZZ" << 0 << nenhum;
        QTest::newRow("EM: any person") << "EM" << "X001" << 11 << "";
        QTest::newRow("M: a driver") << "M" << "M001" << 4 << "";
        QTest::newRow("the code is exact") << "G" << "12" << 7 << "";
        // The previous test left exact search at N, and "1" still finds nobody, so the code lookup
        // does not use prefixes.
        QTest::newRow("no prefix of a code") << "G" << "1" << 0 << nenhum;
        QTest::newRow("a quote in the code") << "CE" << "D'1" << 10 << "";
    }
    void confirmTheCode()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, codigo);
        QFETCH(int, escolhido);
        QFETCH(QString, mensagem);
        RecordingMessages msgs;
        auto f = abre(tipo);
        f->mskCodigo->setText(codigo);
        tecla(f->mskCodigo, Qt::Key_Return);
        QCOMPARE(f->iidPessoa, escolhido);
        if (escolhido) {
            QVERIFY(msgs.isEmpty());
            // A confirmed code closes the dialog as accepted, without any message.
            QCOMPARE(f->result(), int(QDialog::Accepted));
            QVERIFY(!f->isVisible());
            return;
        }
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        QCOMPARE(Messages::caption(), QString("Aviso do Sistema"));
        QVERIFY(f->isVisible());
        QCOMPARE(f->focusWidget(), f->mskCodigo);
        // The refused code is left selected, so typing replaces it.
        QCOMPARE(f->mskCodigo->selectedText(), codigo);
        // The list never shows a person outside the categories.
        QCOMPARE(codigos(f.get()), QString());
        QCOMPARE(f->lblQtdePessoas->text(), QString("000.000"));
        // Enter on the empty list chooses nothing: the code is looked up again.
        tecla(f->DBGrid1, Qt::Key_Return);
        QCOMPARE(f->iidPessoa, 0);
        QVERIFY(f->isVisible());
        QCOMPARE(msgs.texts(), QStringList({mensagem, mensagem}));
    }

    void enterConfirmsOnlyFromTheListTheButtonOrTheCode()
    {
        RecordingMessages msgs;
        auto f = abre("G");
        f->mskParteNome->setText("silva");
        // Enter in a filter field neither searches nor confirms; the list stays closed.
        tecla(f->mskParteNome, Qt::Key_Return);
        QVERIFY(f->isVisible());
        QVERIFY(!f->IBQ_PesquisaPessoa->isActive());
        QCOMPARE(f->iidPessoa, 0);
        tecla(f->mskParteNome, Qt::Key_F12);
        QCOMPARE(codigos(f.get()), QString("F001,C001"));
        QCOMPARE(f->lblQtdePessoas->text(), QString("000.002"));
        // With rows listed, Enter outside the list still chooses nothing.
        tecla(f->mskInicioNome, Qt::Key_Return);
        QVERIFY(f->isVisible());
        // setRecNo(1) selects the second listed row. F001 sorts first, so the selection is C001,
        // key 1.
        f->IBQ_PesquisaPessoa->setRecNo(1);
        // Key_Enter from the keypad confirms the grid row just as Return does.
        tecla(f->DBGrid1, Qt::Key_Enter);
        QCOMPARE(f->iidPessoa, 1);
        QVERIFY(!f->isVisible());
        QVERIFY(msgs.isEmpty());
    }

    void codeBeforeTheListWhenTheFocusIsOnIt()
    {
        auto f = abre("G");
        f->mskParteNome->setText("silva");
        f->BitBtn4->click();
        f->mskCodigo->setText("E001");
        // Enter in the code field looks the code up even while a list is shown, so E001 gives key
        // 3.
        tecla(f->mskCodigo, Qt::Key_Return);
        QCOMPARE(f->iidPessoa, 3);
    }

    void confirmButtonAndDoubleClickChooseTheRow()
    {
        {
            auto f = abre("G");
            f->mskParteNome->setText("silva");
            f->BitBtn4->click();
            f->IBQ_PesquisaPessoa->setRecNo(1);
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
            QCOMPARE(f->iidPessoa, 1);
            QCOMPARE(f->result(), int(QDialog::Accepted));
        }
        {
            auto f = abre("G");
            f->mskParteNome->setText("silva");
            f->BitBtn4->click();
            // Row 1 of the model is C001, and its centre is the double-click point.
            const QRect linha = f->DBGrid1->visualRect(f->DBGrid1->model()->index(1, 1));
            QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, linha.center());
            QCOMPARE(f->iidPessoa, 1);
            QVERIFY(!f->isVisible());
        }
        {
            // Nothing listed: the button looks the code up.
            auto f = abre("CE");
            f->mskCodigo->setText("C002");
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
            // C002 has key 9, and as a customer it passes the CE categories.
            QCOMPARE(f->iidPessoa, 9);
        }
    }

    void escAndAltFCloseWithoutChoosing()
    {
        for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
            auto f = abre("G");
            f->BitBtn4->click();
            QVERIFY(f->IBQ_PesquisaPessoa->recordCount() > 0);
            // Esc and Alt+F are both sent with the grid focused and rows listed. Neither may pick
            // the current row.
            tecla(f->DBGrid1, m == Qt::NoModifier ? Qt::Key_Escape : Qt::Key_F, m);
            QTRY_VERIFY(!f->isVisible()); // "&Fechar" by its mnemonic clicks as the button comes back up
            QCOMPARE(f->result(), int(QDialog::Rejected));
            QCOMPARE(f->iidPessoa, 0);
        }
    }

    void pesquisaPessoaReturnsTheChosenPerson()
    {
        bool viu = false;
        // The zero timer fires once PesquisaPessoa's modal loop runs. Any other modal widget is
        // closed, so the call always returns.
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            auto* f = qobject_cast<TfrmPesquisaPessoaComercio*>(w);
            if (!f) {
                if (w)
                    w->close();
                return;
            }
            // viu records that PesquisaPessoa opened the dialog with type CE and no earlier
            // choice.
            viu = f->sTipoPesquisa == "CE" && f->iidPessoa == 0 && f->lblLegendaParametro->text().endsWith("Cliente e Nossa Rivarud");
            f->mskParteNome->setText("jo");
            QTest::keyClick(f->mskParteNome, Qt::Key_F12);
            // Within CE, the names starting with "jo" list C001 and then C002, so record 1 is
            // C002, key 9.
            f->IBQ_PesquisaPessoa->setRecNo(1);
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
            // Rejecting only if Enter left the dialog open keeps the call from hanging.
            if (f->isVisible())
                f->reject();
        });
        QCOMPARE(PesquisaPessoa("CE"), 9);
        QVERIFY(viu);
    }

    void pesquisaPessoaGivesZeroWhenClosed()
    {
        bool viu = false;
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            auto* f = qobject_cast<TfrmPesquisaPessoaComercio*>(w);
            if (!f) {
                if (w)
                    w->close();
                return;
            }
            viu = true;
            QTest::keyClick(f->mskParteNome, Qt::Key_F12);
            QTest::keyClick(f->DBGrid1, Qt::Key_Escape);
            if (f->isVisible())
                f->accept();
        });
        QCOMPARE(PesquisaPessoa("G"), 0);
        QVERIFY(viu);
    }

    void thousandsOfPersonsAreCountedWithAGroupingPoint()
    {
        {
            Query ins(*gen, "insert into cad_pessoa (id_pessoa, cd_pessoa, nm_pesquisa, nm_pessoa, ct_cliente) values (:ID, :CD, :NM, :NM, 'S')");
            for (int i = 0; i < 1234; ++i) {
                ins.setParam("ID", 1000 + i);
                // Codes L00000 to L01233, with names LOTE 00000 onward, all customers. Type C with
                // the name start "lote" therefore lists all 1234.
                ins.setParam("CD", QString("L%1").arg(i, 5, 10, QChar('0')));
                ins.setParam("NM", QString("LOTE %1").arg(i, 5, 10, QChar('0')));
                ins.execute();
            }
        }
        gen->commit();
        // The guard deletes these rows when the scope ends, even after a failed check, bringing
        // the register back to twelve persons.
        auto limpa = qScopeGuard([this] { executa("delete from cad_pessoa where id_pessoa >= 1000"); });
        auto f = abre("C");
        f->mskInicioNome->setText("lote");
        f->BitBtn4->click();
        QCOMPARE(f->IBQ_PesquisaPessoa->recordCount(), 1234);
        // 1234 persons show as 001.234.
        QCOMPARE(f->lblQtdePessoas->text(), QString("001.234"));
        f->BitBtn3->click();
        // Nova Pesquisa closes the list and resets the count to 000.000.
        QCOMPARE(f->lblQtdePessoas->text(), QString("000.000"));
    }
};

QTEST_MAIN(TestPesquisaPessoa)
#include "tst_pesquisapessoa.moc"
