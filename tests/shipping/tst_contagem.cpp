// Item counting on a real database: accepting codes, counting and recounting,
// the end of the count with and without divergence, the exit that empties the
// separation location, and the product photo.
#include "support/JanelaDeTeste.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmErroSistema.h"
#include "shipping/TfrmConferenciaPedido.h"
#include "shipping/TfrmContagemConferenciaPedido.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

namespace {

// Exact texts the dialog passes to Messages. The tests compare recorded texts against these
// strings, so any change of wording in the dialog breaks those comparisons.
const QString NaoCadastrado = "Código do produto não cadastrado.";
const QString ForaDoPedido = "Este produto não consta no pedido.";
const QString InformeCodigo = "Informe o Código do Produto e tecle Enter.";
const QString InformeQuantidade = "Informe a quantidade da contagem.";
const QString Substituir = "Substituir a qtde acumulada até agora deste produto pela qtde informada nesta tela?";
const QString Sucesso = "Conferência realizada com sucesso.";
const QString ImagemInvalida = "A imagem deste Produto não é um arquivo válido!";
// The fixed moment the replaced clock returns from initTestCase onward. The exit header's movement
// date is compared against its date part in encerraSemDivergencia.
const QDateTime Relogio(QDate(2026, 3, 14), QTime(9, 26, 53));

} // namespace

// Each slot builds its own orders, lines and stock on the database. init empties the movement
// tables before every slot, while the registrations made in initTestCase (person, products, codes,
// locations, motive, triggers) stay for the whole run.
class TestContagem : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos;     // the errors the warning window showed
    // Filled by the replaced abreEtiquetaExpedicao hook. A successful end of count must leave
    // exactly the order's id here, and every failing path must leave it empty.
    QList<int> etiquetas;   // orders whose label screen opened
    // Folder under the test directory whose conexao.ini is handed to the session. The photo tests
    // put their images under its Produtos subfolder, and anexo builds relative attachment paths
    // against it.
    QString pastaConexao;

    // SQL run through the fixture's execElsewhere. numero and texto below read the first value of
    // a query through valueElsewhere as an integer or as text.
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    qint64 numero(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }
    QString texto(const QString& sql) { return fx->valueElsewhere(sql).toString(); }

    // An order of the commercial module being counted (phase -4) in a location.
    void pedido(int id, int local)
    {
        // The note number is the id plus 5000, so order 10 appears as 5010 in the divergence
        // report and in the exit header's NO_DOCUMENTO. The recipient 1 is the person inserted in
        // initTestCase and comes back as the header's ID_CLI_FOR.
        outra(QString("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, ID_ST_NF, ID_TP_MOV_ESTOQUE,"
                      " ID_SITUACAO_ORCAMENTO, ID_LOCAL_ARMAZENA, ID_DESTINATARIO_REMETENTE) values (%1, 'PED', %2, 3, 4, -4, %3, 1)")
                  .arg(id)
                  .arg(id + 5000)
                  .arg(local));
    }
    // Line keys grow across the items of one test and restart at 1 in init. Ordering lines by
    // ID_NF_COMERCIO_ITEM therefore gives their insertion order, which produtoEmDuasLinhas relies
    // on.
    int proximaLinha = 1;
    void item(int pedido, int produto, const QString& qtde)
    {
        outra(QString("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, NM_PRODUTO, QT_PRODUTO,"
                      " QT_CONTAGEM_CONFERENCIA) values (%1, %2, %3, 'Produto %3 linha %1', %4, 9)")
                  .arg(proximaLinha++)
                  .arg(pedido)
                  .arg(produto)
                  .arg(qtde));
    }
    // An empty lot stores both NO_LOTE and ID_PADRAO_QUALIDADE as null; any other lot stores
    // quality -9. The exit lines copy these, which is why encerraSemDivergencia expects "L1:-9"
    // for a lot and "nulo:nulo" without one.
    void estoque(int local, int produto, const QString& qtde, const QString& lote)
    {
        outra(QString("insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,"
                      " ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA) values (%1, 1, %2, %3, %4, %5)")
                  .arg(produto)
                  .arg(local)
                  .arg(lote.isEmpty() ? QString("null") : "'" + lote + "'")
                  .arg(lote.isEmpty() ? QString("null") : QString("-9"))
                  .arg(qtde));
    }
    // Sums the count over all lines of the product in the order and casts the sum to three
    // decimals. A test that expects "0.000" therefore means nothing was counted on any of those
    // lines.
    QString contado(int pedido, int produto)
    {
        return texto(QString("select cast(sum(QT_CONTAGEM_CONFERENCIA) as numeric(15,3)) from MOV_NF_COMERCIO_ITEM"
                             " where ID_NF_COMERCIO = %1 and ID_PRODUTO = %2")
                         .arg(pedido)
                         .arg(produto));
    }
    qint64 fase(int pedido) { return numero(QString("select ID_SITUACAO_ORCAMENTO from MOV_NF_COMERCIO where ID_NF_COMERCIO = %1").arg(pedido)); }
    // Counts the event 13 log rows of the order whose new content is the given phase. This is how
    // a phase change is checked as logged exactly once.
    qint64 logs(int pedido, int novaFase)
    {
        return numero(QString("select count(*) from MOV_LOG_CONTROLE where ID_LOG_REGISTRO = %1 and ID_NOVO_CONTEUDO = %2 and ID_LOG_EVENTO = 13")
                          .arg(pedido)
                          .arg(novaFase));
    }
    // Number of exit headers tied to the order, whether written by the dialog or inserted by the
    // test.
    qint64 saidas(int pedido) { return numero(QString("select count(*) from MOV_ARMAZENA where ID_NF_COMERCIO = %1").arg(pedido)); }

    // The order id and both locations are set before FormShow runs. The divergence report later
    // prints SEP-01 and DOCA 2 from these fields. Waiting for the window to become active lets the
    // focus checks that follow see real focus.
    std::unique_ptr<TfrmContagemConferenciaPedido> abre(int pedido)
    {
        auto f = std::make_unique<TfrmContagemConferenciaPedido>(w.get());
        f->iidOperacaoComercial = pedido;
        f->mskLocalSeparacao->setText("SEP-01");
        f->mskLocaisComplementares->setText("DOCA 2");
        f->FormShow();
        f->show();
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f.get());
        f->ceQuantidade->setFocus();
        return f;
    }
    // Quantity, code and Enter.
    static void informa(TfrmContagemConferenciaPedido& f, const QString& qtde, const QString& codigo)
    {
        // Focus moves to the quantity and then to the code, as a user would do. The quantity
        // thereby gets its focus-out formatting before Enter on the code field triggers the
        // product lookup.
        f.ceQuantidade->setFocus();
        f.ceQuantidade->setText(qtde);
        f.mskCodigoProduto->setFocus();
        f.mskCodigoProduto->setText(codigo);
        QTest::keyClick(f.mskCodigoProduto, Qt::Key_Return);
    }
    // informa followed by a click on Produto Confere, which adds the quantity to the count of the
    // accepted product.
    static void confere(TfrmContagemConferenciaPedido& f, const QString& qtde, const QString& codigo)
    {
        informa(f, qtde, codigo);
        QTest::mouseClick(f.btnProdutoConfere, Qt::LeftButton);
    }
    // Ends the count through the main window, as a command; the report laid out when one is previewed.
    Document encerra(TfrmContagemConferenciaPedido& f, int* previas = nullptr)
    {
        // Replaces the preview so the laid-out document is captured rather than shown, and counts
        // how many previews were requested. Clearing the hook after the click keeps later tests
        // from capturing. When nothing is previewed, the returned document stays empty.
        Document doc;
        PreviewDialog::run = [&doc, previas](PreviewDialog& d) {
            doc = d.document();
            if (previas)
                ++*previas;
        };
        w->Executa([&f] { f.btnEncerrarContagemClick(); });
        PreviewDialog::run = nullptr;
        return doc;
    }
    // Builds one string per report row. Each CD_PRODUTO item starts a new entry, and the name and
    // the three quantity fields are appended with " | ". This relies on CD_PRODUTO coming before
    // the other fields of its row, which gives for example "P1 | Produto 1 linha 1 | 5,00 | 3,00 |
    // 2,00".
    static QStringList linhas(const Document& doc)
    {
        QStringList r;
        for (const auto& page : doc.pages)
            for (const auto& i : page.items) {
                if (i.name == "CD_PRODUTO")
                    r << i.text;
                else if (i.name == "NM_PRODUTO" || i.name == "QTDE_PEDIDO" || i.name == "QTDE_ARMAZENAGEM" || i.name == "QTDE_DIFERENCA")
                    r.last() += " | " + i.text;
            }
        return r;
    }
    // True when any item on any page has exactly this text. Partial matches do not count.
    static bool contem(const Document& doc, const QString& texto)
    {
        for (const auto& page : doc.pages)
            for (const auto& i : page.items)
                if (i.text == texto)
                    return true;
        return false;
    }
    // Writes a solid image of the requested size as a JPG under Produtos. A failing save fails the
    // test, although the QVERIFY only returns from this helper.
    void foto(const QString& arquivo, const QSize& tamanho)
    {
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QVERIFY(img.save(QDir(pastaConexao).filePath("Produtos/" + arquivo), "JPG"));
    }

private slots:
    // The fixed window size keeps the dialog and the focus checks stable across runs.
    void initTestCase()
    {
        montaJanela(QSize(1100, 750));
        // The error window is shown and then closed at once, and its original error text is
        // recorded. falhaNumaLinha reads the server's exception message from this record.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.errooriginal;
            f.close();
        };
        TfrmContagemConferenciaPedido::abreEtiquetaExpedicao = [this](int pedido) { etiquetas << pedido; };
        DefineRelogio([] { return Relogio; });
        pastaConexao = dir.filePath("servidor");
        QVERIFY(QDir().mkpath(pastaConexao + "/Produtos"));
        sessao.localarquivoiniteste = pastaConexao + "/conexao.ini";
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (1, '1', 'Ana Souza', 'ANA SOUZA')");
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
        // Products 1 to 4 each get the main code Pn. Only product 1 has specifications, which the
        // codigo test reads back.
        for (int p = 1; p <= 4; ++p) {
            outra(QString("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, TX_ESPECIFICACOES, NM_WEB_SITE)"
                          " values (%1, 'P%1', 'Produto %1', %2, 'https://orvalen.com.br/p%1')")
                      .arg(p)
                      .arg(p == 1 ? QString("'Caixa com 12 unidades'") : QString("null")));
            outra(QString("insert into CAD_PRODUTO_CODIGO (CD_PRODUTO, ID_PRODUTO) values ('P%1', %1)").arg(p));
        }
        // A second, barcode-style code of product 1. Tests use it to show that another code
        // reaches the same product and the same count.
        outra("insert into CAD_PRODUTO_CODIGO (CD_PRODUTO, ID_PRODUTO) values ('7890000000017', 1)");
        // A code tied to owner 1. The codigo test expects it to be refused as "not registered".
        outra("insert into CAD_PRODUTO_CODIGO (CD_PRODUTO, ID_PRODUTO, ID_PROPRIETARIO) values ('DONO-2', 2, 1)");
        for (int l = 1; l <= 2; ++l)
            outra(QString("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE,"
                          " ID_RESPONSAVEL) values (%1, 'SEP-0%1', 'Separação %1', 1, 1)")
                      .arg(l));
        // Motive 7 is the exit motive that init writes into TAB_PARAMETRO and that the exit header
        // must carry.
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (7, 'Saída para expedição', 'S')");
        // A line of product 4 is refused by the server.
        outra("create exception E_LINHA_RECUSADA 'linha recusada'");
        // Makes any exit line of product 4 fail with E_LINHA_RECUSADA. falhaNumaLinha uses it to
        // check that the whole exit is undone.
        outra("create trigger MOV_ARMAZENA_PRO_TESTE for MOV_ARMAZENA_PRO before insert as begin"
              " if (new.ID_PRODUTO = 4) then exception E_LINHA_RECUSADA; end");
        // While TESTE_DISPUTA has a row, the key of the next line of product 3 is
        // taken by another transaction (committed) just before the line goes in.
        outra("create table TESTE_DISPUTA (ID integer)");
        // In an autonomous transaction it inserts a line with the same ID_ARMAZENA_PRO under
        // header 40, so that key is committed before the dialog's own insert. It deletes the
        // TESTE_DISPUTA row first, so it fires only once per armed test.
        outra("create trigger MOV_ARMAZENA_PRO_DISPUTA for MOV_ARMAZENA_PRO before insert position 1 as begin"
              " if (new.ID_PRODUTO = 3 and exists(select 1 from TESTE_DISPUTA)) then"
              " in autonomous transaction do begin"
              " delete from TESTE_DISPUTA;"
              " insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
              " QT_ARMAZENA_PRO, VL_FATOR_MOV) values (new.ID_ARMAZENA_PRO, 40, 1, 1, 2, 1, 1);"
              " end end");
        // The quantity mask has thousands grouping and two decimals. The dialog therefore shows
        // 1234,125 as "1.234,13", and the report prints 5 as "5,00".
        w->sMascaraQuantidade = "###,##0.00";
    }
    // Children are deleted before their parents: logs, exit lines, headers, order lines, orders,
    // then stock. Emptying TESTE_DISPUTA disarms the dispute trigger, and the motive is restored
    // because semMotivoDeSaida changes it.
    void init()
    {
        avisos.clear();
        etiquetas.clear();
        proximaLinha = 1;
        for (const char* tabela : {"TESTE_DISPUTA", "MOV_LOG_CONTROLE", "MOV_ARMAZENA_PRO", "MOV_ARMAZENA", "MOV_NF_COMERCIO_ITEM", "MOV_NF_COMERCIO",
                                   "MOV_EST_ARMAZENA"})
            outra(QString("delete from %1").arg(tabela));
        outra("update TAB_PARAMETRO set ID_MOTIVO_SAIDA = 7");
        // A fresh, empty Produtos folder keeps a photo written by one test from being found by the
        // next.
        QDir(pastaConexao + "/Produtos").removeRecursively();
        QDir().mkpath(pastaConexao + "/Produtos");
    }
    // Clearing the hooks and the clock leaves no capture in place once the window is taken down.
    void cleanupTestCase()
    {
        TfrmContagemConferenciaPedido::abreEtiquetaExpedicao = nullptr;
        TfrmClassePrincipal::mostraAviso = nullptr;
        DefineRelogio(nullptr);
        desmontaJanela();
    }

    // ------------------------------------------------------------ the dialog

    void dialogo()
    {
        pedido(10, 1);
        auto f = abre(10);
        QCOMPARE(f->windowTitle(), QString("Contagem para Conferência"));
        QVERIFY(f->isModal());
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(f->minimumSize(), f->maximumSize());
        QCOMPARE(f->findChild<QLabel*>("lblLocaisComplementares")->text(), QString("Locais Complemetares"));
        QCOMPARE(f->findChild<QLabel*>("lblQuantidade")->text(), QString("Qtde da Contagem"));
        QCOMPARE(f->gbEspecificacaoTecnica->title(), QString("Especificações Técnicas"));
        QCOMPARE(f->gbFotoProduto->title(), QString("Foto do Produto"));
        QCOMPARE(f->btnAbrirAnexo->toolTip(), QString("Abrir Documento Anexo"));
        QCOMPARE(f->btnMostrarFotoProduto->toolTip(), QString("Mostra a foto no tamanho original"));
        QCOMPARE(f->btnEncerrarContagem->text(), QString("Encerramento da Contagem do Pedido"));
        QVERIFY(f->mskDescricaoProduto->isReadOnly());
        QVERIFY(f->mskLocalSeparacao->isReadOnly());
        QCOMPARE(f->focusWidget(), f->ceQuantidade);
        // The quantity shows the main window's mask once left; the typed value stays whole.
        QFocusEvent sai(QEvent::FocusOut), entra(QEvent::FocusIn);
        // Three decimals are typed in. On focus-out the text follows the mask and rounds to
        // "1.234,13", while valor() keeps 1234.125. Focus-in shows the typed text again.
        f->ceQuantidade->setText("1234,125");
        QApplication::sendEvent(f->ceQuantidade, &sai);
        QCOMPARE(f->ceQuantidade->text(), QString("1.234,13"));
        QCOMPARE(f->ceQuantidade->valor()->toString(), QString("1234.125"));
        QApplication::sendEvent(f->ceQuantidade, &entra);
        QCOMPARE(f->ceQuantidade->text(), QString("1234,125"));
        QApplication::sendEvent(f->ceQuantidade, &sai);
        // Clearing the field leaves valor() null, not zero.
        f->ceQuantidade->clear(); // what the fields' clearing does
        QVERIFY(!f->ceQuantidade->valor());
    }

    // ------------------------------------------------------------ codes

    void codigo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("descricao");
        // The surrounding spaces must be trimmed before the lookup.
        QTest::newRow("principal") << " P1 " << "" << "Produto 1 linha 1";
        QTest::newRow("código de barras") << "7890000000017" << "" << "Produto 1 linha 1";
        QTest::newRow("código com proprietário") << "DONO-2" << NaoCadastrado << "";
        QTest::newRow("fora do pedido") << "P3" << ForaDoPedido << "";
        // The apostrophe must not reach the SQL as syntax. The whole text is simply an unknown
        // code.
        QTest::newRow("apóstrofo") << "P1' or '1'='1" << NaoCadastrado << "";
    }
    void codigo()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, descricao);
        pedido(10, 1);
        item(10, 1, "3");
        item(10, 2, "1");
        item(10, 1, "2");
        auto f = abre(10);
        RecordingMessages msgs;
        // Something accepted before is forgotten when the next code is typed.
        informa(*f, "", "P2");
        QCOMPARE(f->iidProduto, 2);
        informa(*f, "1", codigo);
        QCOMPARE(msgs.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(f->mskDescricaoProduto->text(), descricao);
        // An accepted code selects product 1, and a refused one leaves no product. A refusal also
        // returns focus to the code and clears the attachment.
        QCOMPARE(f->iidProduto, descricao.isEmpty() ? 0 : 1);
        if (descricao.isEmpty()) {
            QCOMPARE(f->focusWidget(), f->mskCodigoProduto);
            QVERIFY(f->sDocumentoAnexo.isEmpty());
        } else {
            QCOMPARE(f->meEspecificacaoTecnica->toPlainText(), QString("Caixa com 12 unidades"));
            QCOMPARE(f->sDocumentoAnexo, QString("https://orvalen.com.br/p1"));
        }
    }

    // A code in the field without Enter is no accepted product.
    void confereSemEnter()
    {
        pedido(10, 1);
        item(10, 1, "3");
        auto f = abre(10);
        RecordingMessages msgs;
        // The code is written without Enter, so no product is accepted. The click must ask for the
        // code and count nothing.
        f->ceQuantidade->setText("3");
        f->mskCodigoProduto->setText("P1");
        QTest::mouseClick(f->btnProdutoConfere, Qt::LeftButton);
        QCOMPARE(msgs.texts(), QStringList{InformeCodigo});
        QCOMPARE(f->focusWidget(), f->mskCodigoProduto);
        QCOMPARE(contado(10, 1), QString("0.000"));
    }

    void quantidadeInvalida_data()
    {
        QTest::addColumn<QString>("qtde");
        QTest::newRow("vazia") << "  ";
        QTest::newRow("texto") << "abc";
        QTest::newRow("negativa") << "-1";
        // The product count staying at 4 shows the quantity text was never executed as SQL.
        QTest::newRow("SQL") << "1; delete from cad_produto";
        // Quantities with four decimals are refused, just as empty, text or negative ones are.
        QTest::newRow("quatro decimais") << "1,0005";
    }
    void quantidadeInvalida()
    {
        QFETCH(QString, qtde);
        pedido(10, 1);
        item(10, 1, "3");
        auto f = abre(10);
        RecordingMessages msgs;
        informa(*f, qtde, "P1");
        QTest::mouseClick(f->btnProdutoConfere, Qt::LeftButton);
        QCOMPARE(msgs.texts(), QStringList{InformeQuantidade});
        QCOMPARE(f->focusWidget(), f->ceQuantidade);
        QCOMPARE(contado(10, 1), QString("0.000"));
        QCOMPARE(numero("select count(*) from CAD_PRODUTO"), qint64(4));
    }

    // ------------------------------------------------------------ counting

    void contagemERecontagem()
    {
        pedido(10, 1);
        item(10, 1, "5");
        auto f = abre(10);
        // The item helper wrote 9, and opening the dialog turned it into zero.
        QCOMPARE(contado(10, 1), QString("0.000")); // opening starts from zero
        RecordingMessages msgs;
        // After a confirmed count every field is cleared and focus goes back to the quantity.
        confere(*f, "3", "P1");
        // Every field is cleared and the quantity comes next.
        QVERIFY(f->ceQuantidade->text().isEmpty());
        QVERIFY(f->mskCodigoProduto->text().isEmpty());
        QVERIFY(f->mskDescricaoProduto->text().isEmpty());
        QVERIFY(f->meEspecificacaoTecnica->toPlainText().isEmpty());
        QVERIFY(f->sDocumentoAnexo.isEmpty());
        QCOMPARE(f->focusWidget(), f->ceQuantidade);
        // The barcode names the same product, so 3 + 2 accumulate into 5.
        confere(*f, "2", "7890000000017");
        QCOMPARE(contado(10, 1), QString("5.000"));

        // Answering No to the replace question keeps the 5, yet still clears the fields.
        msgs.answer(Messages::Answer::No);
        informa(*f, "4", "P1");
        QTest::mouseClick(f->btnRecontagemProduto, Qt::LeftButton);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, Substituir);
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        QCOMPARE(msgs.last().buttons, Messages::Buttons::YesNo);
        QCOMPARE(contado(10, 1), QString("5.000"));
        QVERIFY(f->mskDescricaoProduto->text().isEmpty());
        QVERIFY(f->ceQuantidade->text().isEmpty());

        // Answering Yes replaces the accumulated 5 with 4 instead of adding to it.
        msgs.answer(Messages::Answer::Yes);
        informa(*f, "4", "P1");
        QTest::mouseClick(f->btnRecontagemProduto, Qt::LeftButton);
        QCOMPARE(contado(10, 1), QString("4.000"));
        QVERIFY(f->mskCodigoProduto->text().isEmpty());

        // "Produto Não Confere" counts nothing.
        informa(*f, "7", "P1");
        QTest::mouseClick(f->btnProdutoNaoConfere, Qt::LeftButton);
        QCOMPARE(contado(10, 1), QString("4.000"));
        QVERIFY(f->mskDescricaoProduto->text().isEmpty());
        QCOMPARE(f->focusWidget(), f->ceQuantidade);
        QCOMPARE(msgs.count(), 2);

        // Every opening starts again from zero.
        f.reset();
        auto segunda = abre(10);
        QCOMPARE(contado(10, 1), QString("0.000"));
    }

    // A product on two lines of the order is counted once, spread over its lines.
    void produtoEmDuasLinhas()
    {
        pedido(10, 1);
        // Two lines of product 1, ordered 4 and 3, with 7 in stock.
        item(10, 1, "4");
        item(10, 1, "3");
        estoque(1, 1, "7", "L1");
        auto f = abre(10);
        RecordingMessages msgs;
        // The total 8 is spread over the lines: the first line is filled up to its 4, and the
        // rest, 4, goes on the last line, which is 1 above its 3.
        confere(*f, "5", "P1");
        confere(*f, "3", "P1");
        QCOMPARE(texto("select list(cast(QT_CONTAGEM_CONFERENCIA as numeric(15,3)), ' ') from (select QT_CONTAGEM_CONFERENCIA"
                       " from MOV_NF_COMERCIO_ITEM where ID_NF_COMERCIO = 10 order by ID_NF_COMERCIO_ITEM)"),
                 QString("4.000 4.000")); // the surplus on the last line
        // A recount of 7 is spread the same way, giving 4 and 3.
        msgs.answer(Messages::Answer::Yes);
        informa(*f, "7", "P1");
        QTest::mouseClick(f->btnRecontagemProduto, Qt::LeftButton);
        QCOMPARE(texto("select list(cast(QT_CONTAGEM_CONFERENCIA as numeric(15,3)), ' ') from (select QT_CONTAGEM_CONFERENCIA"
                       " from MOV_NF_COMERCIO_ITEM where ID_NF_COMERCIO = 10 order by ID_NF_COMERCIO_ITEM)"),
                 QString("4.000 3.000"));
        // Counts, order and stock all equal 7, so the end succeeds and the order moves to phase
        // -5.
        encerra(*f);
        QCOMPARE(fase(10), qint64(-5));
        QCOMPARE(msgs.texts().last(), Sucesso);
    }

    // ------------------------------------------------------------ end of the count

    void encerraComDivergencia()
    {
        pedido(10, 1);
        item(10, 1, "5");
        item(10, 2, "2.5");
        // P1 is ordered 5 with 5 in stock but counted 3. P2 is counted exactly as ordered.
        estoque(1, 1, "5", "L1");
        auto f = abre(10);
        RecordingMessages msgs;
        confere(*f, "3", "P1");
        confere(*f, "2,5", "P2");
        int previas = 0;
        // A divergence produces exactly one preview and no error. The order moves to phase -3 with
        // one log row, and no exit is written.
        const Document doc = encerra(*f, &previas);
        QCOMPARE(previas, 1);
        QVERIFY(avisos.isEmpty());
        QCOMPARE(fase(10), qint64(-3));
        QCOMPARE(logs(10, -3), qint64(1));
        QCOMPARE(saidas(10), qint64(0));
        // Only P1 differs, so the report shows one row: ordered 5,00, counted 3,00, difference
        // 2,00.
        QCOMPARE(linhas(doc), QStringList{"P1 | Produto 1 linha 1 | 5,00 | 3,00 | 2,00"});
        for (const char* t : {"Relatório de Divergências da Contagem", "PRODUTOS COM DIVERGÊNCIA", "Série:", "PED", "Nº Pedido:", "5010",
                                 "Local de Separação:", "SEP-01", "Locais Complementares:", "DOCA 2", "Código", "Descrição do Produto", "Pedido",
                                 "Contagem", "Diferença",
                                 "Utilize a rotina de Transferência na Armazenagem para fazer as alterações de estoque indicadas neste relatório"})
            QVERIFY2(contem(doc, QString::fromUtf8(t)), t);
        // The dialog stays with its counts.
        QVERIFY(f->isVisible());
        // The counts stay as they were, so a correction can be counted on the open dialog.
        QCOMPARE(contado(10, 1), QString("3.000"));
        QCOMPARE(contado(10, 2), QString("2.500"));
        QVERIFY(etiquetas.isEmpty());
        QVERIFY(!msgs.texts().contains(Sucesso));
    }

    void encerraSemDivergencia()
    {
        pedido(10, 1);
        // P1 is ordered 3.125 and held as 2.125 in L1 plus 1 in L2. It is counted in two steps
        // that add up to 3.125.
        item(10, 1, "3.125");
        item(10, 2, "2");
        estoque(1, 1, "2.125", "L1");
        estoque(1, 1, "1", "L2");
        estoque(1, 2, "2", "");
        // A zero stock row of another product still receives an exit line of 0.000. The exit takes
        // every stock row of location 1, not only the ordered products.
        estoque(1, 3, "0", "L9");  // another product, nothing left of it
        estoque(2, 1, "8", "L1");  // another location is not touched
        auto f = abre(10);
        RecordingMessages msgs;
        confere(*f, "2,125", "P1");
        confere(*f, "1", "P1");
        confere(*f, "2", "P2");
        encerra(*f);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join("\n")));
        QCOMPARE(msgs.texts(), QStringList{Sucesso});
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        QCOMPARE(etiquetas, QList<int>{10});
        // On success the dialog shows the success text with a Warning icon, opens the label screen
        // for order 10, closes as Accepted and logs phase -5 once.
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QVERIFY(!f->isVisible());
        QCOMPARE(fase(10), qint64(-5));
        QCOMPARE(logs(10, -5), qint64(1));

        QCOMPARE(saidas(10), qint64(1));
        // The header has type EX, the note 5010, motive 7, the clock's date, client 1 and
        // TP_NF_COMERCIO 3.
        QCOMPARE(texto("select TP_DOCUMENTO || ' ' || NO_DOCUMENTO || ' ' || ID_MOTIVO || ' ' || DT_MOVIMENTO || ' ' || ID_CLI_FOR || ' '"
                       " || TP_NF_COMERCIO from MOV_ARMAZENA where ID_NF_COMERCIO = 10"),
                 QString("EX 5010 7 2026-03-14 1 3"));
        // Each stock row gets one line with factor -1 and its own lot and quality, ordered by
        // product and lot.
        QCOMPARE(texto("select list(ID_PRODUTO || ':' || ID_APRES_PRODUTO || ':' || ID_LOCAL_ARMAZENA || ':' || QT_ARMAZENA_PRO || ':'"
                       " || VL_FATOR_MOV || ':' || coalesce(NO_LOTE, 'nulo') || ':' || coalesce(ID_PADRAO_QUALIDADE, 'nulo'), ' ') from"
                       " (select p.* from MOV_ARMAZENA_PRO p join MOV_ARMAZENA a on a.ID_ARMAZENA = p.ID_ARMAZENA where a.ID_NF_COMERCIO = 10"
                       " order by p.ID_PRODUTO, p.NO_LOTE)"),
                 QString("1:1:1:2.125:-1:L1:-9 1:1:1:1.000:-1:L2:-9 2:1:1:2.000:-1:nulo:nulo 3:1:1:0.000:-1:L9:-9"));
        // Location 1 ends with no nonzero stock, while location 2's 8 is left alone.
        QCOMPARE(numero("select count(*) from MOV_EST_ARMAZENA where ID_LOCAL_ARMAZENA = 1 and QT_EST_ARMAZENA <> 0"), qint64(0));
        QCOMPARE(texto("select QT_EST_ARMAZENA from MOV_EST_ARMAZENA where ID_LOCAL_ARMAZENA = 2"), QString("8.000"));
    }

    // A line the server refuses leaves nothing: no header, the order being counted.
    void falhaNumaLinha()
    {
        pedido(10, 1);
        item(10, 1, "1");
        item(10, 4, "1");
        estoque(1, 1, "1", "L1");
        // Product 4's exit line will be refused by the trigger from initTestCase.
        estoque(1, 4, "1", "L1");
        auto f = abre(10);
        RecordingMessages msgs;
        confere(*f, "1", "P1");
        confere(*f, "1", "P4");
        encerra(*f);
        // One error window carries the exception text. Nothing remains: no header, no lines, no
        // log, stock of 1 still there, phase still -4 and the dialog still open.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.front().contains("linha recusada"), qPrintable(avisos.front()));
        QVERIFY(!msgs.texts().contains(Sucesso));
        QVERIFY(etiquetas.isEmpty());
        QCOMPARE(saidas(10), qint64(0));
        QCOMPARE(numero("select count(*) from MOV_ARMAZENA_PRO"), qint64(0));
        QCOMPARE(fase(10), qint64(-4));
        QCOMPARE(numero("select count(*) from MOV_LOG_CONTROLE"), qint64(0));
        QCOMPARE(texto("select QT_EST_ARMAZENA from MOV_EST_ARMAZENA where ID_PRODUTO = 1"), QString("1.000"));
        QVERIFY(f->isVisible());
    }

    void semMotivoDeSaida_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::newRow("vazio") << "null";
        QTest::newRow("zero") << "0";
    }
    // A null or zero exit motive stops the end before anything is written. The counts stay, so the
    // user can retry after setting the motive.
    void semMotivoDeSaida()
    {
        QFETCH(QString, motivo);
        outra("update TAB_PARAMETRO set ID_MOTIVO_SAIDA = " + motivo);
        pedido(10, 1);
        item(10, 1, "1");
        estoque(1, 1, "1", "L1");
        auto f = abre(10);
        RecordingMessages msgs;
        confere(*f, "1", "P1");
        encerra(*f);
        QCOMPARE(msgs.texts(), QStringList{"Informe o Motivo da Saída."});
        QVERIFY(avisos.isEmpty());
        QCOMPARE(saidas(10), qint64(0));
        QCOMPARE(fase(10), qint64(-4));
        QCOMPARE(contado(10, 1), QString("1.000"));
        QVERIFY(f->isVisible());
    }

    // An order counted again after an earlier exit: the lines go to the new header.
    void segundaContagem()
    {
        pedido(10, 1);
        item(10, 1, "2");
        estoque(1, 1, "2", "L1");
        // An earlier exit header 40 of this order exists with no lines.
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR, ID_NF_COMERCIO,"
              " TP_NF_COMERCIO) values (40, 'EX', 5010, 7, '2026-03-10', 1, 10, 3)");
        auto f = abre(10);
        RecordingMessages msgs;
        confere(*f, "2", "P1");
        encerra(*f);
        QCOMPARE(fase(10), qint64(-5));
        // The new exit adds a second header, key 41, and its line goes there. Header 40 stays
        // without lines.
        QCOMPARE(saidas(10), qint64(2));
        QCOMPARE(numero("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = 40"), qint64(0));
        QCOMPARE(numero("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = 41"), qint64(1));
    }

    // Another workstation takes the key of a line at the moment it is written:
    // the line goes in under the next key and the exit is complete.
    void chaveDeLinhaDisputada()
    {
        pedido(10, 1);
        item(10, 1, "1");
        item(10, 3, "1");
        estoque(1, 1, "1", "L1");
        estoque(1, 3, "1", "L1");
        // Header 40 belongs to another document, with no order, and receives the line the dispute
        // trigger inserts.
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (40, 'NF', 1, 7, '2026-03-10', 1)");
        // Arms the dispute trigger for product 3's line.
        outra("insert into TESTE_DISPUTA (ID) values (1)");
        auto f = abre(10);
        RecordingMessages msgs;
        confere(*f, "1", "P1");
        confere(*f, "1", "P3");
        encerra(*f);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join("\n")));
        QCOMPARE(msgs.texts().last(), Sucesso);
        QCOMPARE(fase(10), qint64(-5));
        // The trigger fired, so its row is gone. Header 40 holds only that foreign line, while the
        // order's exit still has both of its lines.
        QCOMPARE(numero("select count(*) from TESTE_DISPUTA"), qint64(0)); // the other workstation did take a key
        QCOMPARE(numero("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = 40"), qint64(1));
        QCOMPARE(numero("select count(*) from MOV_ARMAZENA_PRO p join MOV_ARMAZENA a on a.ID_ARMAZENA = p.ID_ARMAZENA"
                        " where a.ID_NF_COMERCIO = 10"),
                 qint64(2));
        QCOMPARE(numero("select count(*) from MOV_EST_ARMAZENA where ID_LOCAL_ARMAZENA = 1 and QT_EST_ARMAZENA <> 0"), qint64(0));
    }

    // ------------------------------------------------------------ photo

    void miniatura()
    {
        pedido(10, 1);
        item(10, 1, "1");
        // The file is named after the main code P1, yet the product is entered by its barcode.
        foto("P1.JPG", QSize(1600, 1200));
        auto f = abre(10);
        RecordingMessages msgs;
        informa(*f, "1", "7890000000017"); // the photo is the main code's
        QVERIFY(msgs.isEmpty());
        // The thumbnail is scaled to the label's own size rather than shown at 1600x1200.
        QCOMPARE(f->imgProduto->pixmap().size(), f->imgProduto->size());
        // Produto Não Confere also clears the thumbnail.
        QTest::mouseClick(f->btnProdutoNaoConfere, Qt::LeftButton);
        QVERIFY(f->imgProduto->pixmap().isNull());
    }
    void miniaturaInvalida()
    {
        pedido(10, 1);
        item(10, 1, "1");
        // A text file under the photo's name. The product is still accepted, and only the
        // invalid-image message appears.
        QFile ruim(pastaConexao + "/Produtos/P1.JPG");
        QVERIFY(ruim.open(QIODevice::WriteOnly));
        ruim.write("isto não é uma foto");
        ruim.close();
        auto f = abre(10);
        RecordingMessages msgs;
        informa(*f, "1", "P1");
        QCOMPARE(msgs.texts(), QStringList{ImagemInvalida});
        QCOMPARE(f->mskDescricaoProduto->text(), QString("Produto 1 linha 1"));
    }

    void janelaDaFoto_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<QString>("mensagem");
        // The title and the code are always "P1.JPG" and "P1". A lowercase extension is still
        // found, and the window takes the image's size.
        QTest::newRow("maiúsculas") << "P1.JPG" << " P1 " << QSize(320, 200) << "";
        QTest::newRow("minúsculas") << "P1.jpg" << "P1" << QSize(240, 180) << "";
        // Without a file the window still opens once with an empty pixmap and no message.
        QTest::newRow("sem arquivo") << "" << "P1" << QSize() << "";
        // Contents that are not a valid JPG give the invalid-image message with an Information
        // icon, and the window still opens.
        QTest::newRow("inválido") << "ruim" << "P1" << QSize() << ImagemInvalida;
    }
    void janelaDaFoto()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, codigo);
        QFETCH(QSize, tamanho);
        QFETCH(QString, mensagem);
        if (arquivo == "ruim") {
            QFile ruim(pastaConexao + "/Produtos/P1.JPG");
            QVERIFY(ruim.open(QIODevice::WriteOnly));
            ruim.write("GIF89a?");
        } else if (!arquivo.isEmpty()) {
            foto(arquivo, tamanho);
        }
        pedido(10, 1);
        auto f = abre(10);
        // The code is set without Enter. The photo button works from the field's text, trimmed,
        // not from an accepted product.
        f->mskCodigoProduto->setText(codigo);
        RecordingMessages msgs;
        int vezes = 0;
        // Replaces the window's run so it can be inspected. Escape must close it.
        TfrmFotoProdutoConferencia::executa = [&](TfrmFotoProdutoConferencia& janela) {
            ++vezes;
            QCOMPARE(janela.windowTitle(), QString("P1.JPG"));
            QCOMPARE(janela.sCodigoProduto, QString("P1"));
            if (tamanho.isValid()) {
                QCOMPARE(janela.imgFoto->pixmap().size(), tamanho);
                QCOMPARE(janela.size(), tamanho);
            } else {
                QVERIFY(janela.imgFoto->pixmap().isNull());
            }
            janela.show();
            QTest::keyClick(&janela, Qt::Key_Escape);
            QVERIFY(!janela.isVisible());
        };
        QTest::mouseClick(f->btnMostrarFotoProduto, Qt::LeftButton);
        TfrmFotoProdutoConferencia::executa = nullptr;
        QCOMPARE(vezes, 1);
        QCOMPARE(msgs.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (!mensagem.isEmpty())
            QCOMPARE(msgs.last().icon, Messages::Icon::Information);
    }

    void anexo_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<bool>("abre");
        // A web address is handed straight to the opener without a file check.
        QTest::newRow("endereço") << "https://orvalen.com.br/p1" << false << true;
        QTest::newRow("arquivo") << "manual.pdf" << true << true;
        // A missing file is not handed to the opener. A message names its full path instead.
        QTest::newRow("arquivo ausente") << "sumiu.pdf" << false << false;
    }
    void anexo()
    {
        QFETCH(QString, documento);
        QFETCH(bool, existe);
        QFETCH(bool, abre);
        QString caminho = documento;
        if (!documento.startsWith("https")) {
            caminho = QDir(pastaConexao).filePath(documento);
            if (existe) {
                QFile a(caminho);
                QVERIFY(a.open(QIODevice::WriteOnly));
            }
        }
        // The attachment comes from NM_WEB_SITE of product 1. It is restored at the end because
        // init does not reset CAD_PRODUTO.
        outra("update CAD_PRODUTO set NM_WEB_SITE = '" + caminho + "' where ID_PRODUTO = 1");
        pedido(10, 1);
        item(10, 1, "1");
        auto f = this->abre(10);
        QStringList abertos;
        // The original opener is kept and put back, rather than cleared, after the click.
        const auto original = TfrmContagemConferenciaPedido::abreDocumento;
        TfrmContagemConferenciaPedido::abreDocumento = [&](const QString& d) {
            abertos << d;
            return true;
        };
        RecordingMessages msgs;
        informa(*f, "1", "P1");
        QTest::mouseClick(f->btnAbrirAnexo, Qt::LeftButton);
        TfrmContagemConferenciaPedido::abreDocumento = original;
        QCOMPARE(abertos, abre ? QStringList{caminho} : QStringList());
        QCOMPARE(msgs.texts(), abre ? QStringList() : QStringList{"O documento anexo não foi encontrado: " + caminho});
        outra("update CAD_PRODUTO set NM_WEB_SITE = 'https://orvalen.com.br/p1' where ID_PRODUTO = 1");
    }

    // The order checking screen opens this dialog for an order that agrees with its location.
    void abertaPelaConferencia()
    {
        // The checking screen must have its hook to this dialog installed.
        QVERIFY(TfrmConferenciaPedido::abreContagem);
        pedido(10, 1);
        item(10, 1, "2");
        int vezes = 0;
        // Replaces the dialog's run and checks that the order and both locations are passed
        // through.
        TfrmContagemConferenciaPedido::executa = [&](TfrmContagemConferenciaPedido& f) {
            ++vezes;
            QCOMPARE(f.iidOperacaoComercial, 10);
            QCOMPARE(f.mskLocalSeparacao->text(), QString("SEP-01"));
            QCOMPARE(f.mskLocaisComplementares->text(), QString("DOCA 9"));
        };
        TfrmConferenciaPedido::abreContagem(10, "SEP-01", "DOCA 9");
        TfrmContagemConferenciaPedido::executa = nullptr;
        QCOMPARE(vezes, 1);
        // The 9 written by item() reads 0.000, so the opening path zeroes the counts even though
        // the run is replaced.
        QCOMPARE(contado(10, 1), QString("0.000"));
    }
};

// The moc include is needed because Q_OBJECT is declared in this source file.
QTEST_MAIN(TestContagem)
#include "tst_contagem.moc"
