// The spreadsheet capture of document lines, driven from the entry and exit header
// screens on sheets written by the spreadsheet library at test time.
#include "DocumentosDeTeste.h"

#include "movements/TfrmCapturaProdutoExcel.h"
#include "movements/TfrmLancamentoMovimento.h"
#include "movements/TfrmLancamentoSaida.h"
#include "movements/TfrmProdutoMovimento.h"
#include "platform/data/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/sheet/Workbook.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmPadrao.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <utility>
#include <QTest>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::db::Decimal;
using platform::db::Value;
using platform::widgets::RecordingMessages;

namespace {

const QString Sucesso = QStringLiteral("Processamento Concluído com Sucesso");
const QString Nenhum = QStringLiteral("Nenhum produto da planilha foi incluído neste documento.");

// A sheet row: product code, name, presentation, lot, standard, location, quantity, count.
using Linha = QStringList;

} // namespace

class TestCapturaPlanilha : public QObject, public DocumentosDeTeste {
    Q_OBJECT

    QTemporaryDir pasta;
    int proximoCabecalho = 100;
    int listasNegativas = 0;

    // Writes the rows into a workbook (the format by the extension). Columns 7 and 8 go
    // in as numbers when they read as one, otherwise as text; empty cells are left out.
    QString planilha(const QString& nome, const QList<Linha>& linhas)
    {
        const QString caminho = pasta.filePath(nome);
        platform::sheet::Workbook wb;
        wb.add();
        wb.saveAs(caminho);
        for (int r = 0; r < linhas.size(); ++r)
            for (int c = 0; c < linhas[r].size(); ++c) {
                const QString& t = linhas[r][c];
                if (t.isEmpty())
                    continue;
                if (c >= 6)
                    if (const auto n = Decimal::parse(t)) {
                        wb.writeNumber(r + 1, c + 1, *n);
                        continue;
                    }
                wb.write(r + 1, c + 1, t);
            }
        wb.save();
        wb.close();
        return caminho;
    }
    // A saved header of that direction for person `pessoa`; its id.
    int cabecalho(bool entrada, int pessoa = 1)
    {
        const int id = proximoCabecalho++;
        outra(QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                             " values (%1, 'NF', %1, %2, '01.12.2026', %3)")
                  .arg(id)
                  .arg(entrada ? 1 : 2)
                  .arg(pessoa));
        return id;
    }
    TfrmLancamentoMovimento* abreDocumento(bool entrada, int id)
    {
        w->ExecutaMenu(entrada ? "LanamentodeEntradas1Click" : "LanamentodeSadas1Click");
        auto* f = ativa<TfrmLancamentoMovimento>();
        if (!f)
            return nullptr;
        vaiPara(f, id);
        return f;
    }
    // The capture screen opened from the header screen.
    TfrmCapturaProdutoExcel* abreCaptura(bool entrada, int id)
    {
        TfrmLancamentoMovimento* f = abreDocumento(entrada, id);
        if (!f || !f->btnCapturarProdutos->isEnabled())
            return nullptr;
        f->btnCapturarProdutos->click();
        return ativa<TfrmCapturaProdutoExcel>();
    }
    // Captures the file into document `id`; the messages shown.
    QStringList captura(bool entrada, int id, const QString& arquivo, bool contagem = false)
    {
        RecordingMessages msgs;
        TfrmCapturaProdutoExcel* c = abreCaptura(entrada, id);
        if (!c)
            return {QStringLiteral("<sem tela de captura>")};
        c->feArquivo->setText(arquivo);
        c->ckbContagemFisica->setChecked(contagem);
        c->btnConfirmar->click();
        QCoreApplication::processEvents();
        return msgs.texts();
    }
    QStringList linhas(int id)
    {
        QStringList r;
        // Read on an attachment of its own: only what was committed.
        for (int i = 0;; ++i) {
            const Value v = valor(QStringLiteral("select first 1 skip %1 p.CD_PRODUTO || '|' || a.SG_APRES_PRODUTO || '|' ||"
                                                 " coalesce(m.NO_LOTE, '<null>') || '|' || o.CD_OPCAO_TABELA || '|' ||"
                                                 " l.SG_LOCAL_ARMAZENA || '|' || m.QT_ARMAZENA_PRO || '|' || m.VL_FATOR_MOV"
                                                 " from MOV_ARMAZENA_PRO m join CAD_PRODUTO p on p.ID_PRODUTO = m.ID_PRODUTO"
                                                 " join TAB_APRES_PRODUTO a on a.ID_APRES_PRODUTO = m.ID_APRES_PRODUTO"
                                                 " join TAB_OPCAO_TABELA o on o.ID_OPCAO_TABELA = m.ID_PADRAO_QUALIDADE"
                                                 " join TAB_LOCAL_ARMAZENA l on l.ID_LOCAL_ARMAZENA = m.ID_LOCAL_ARMAZENA"
                                                 " where m.ID_ARMAZENA = %2 order by m.ID_ARMAZENA_PRO")
                                      .arg(i)
                                      .arg(id));
            if (v.isNull())
                return r;
            r << v.toString();
        }
    }
    TfrmCapturaProdutoExcel* capturaAberta()
    {
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            if (auto* c = qobject_cast<TfrmCapturaProdutoExcel*>(s->widget()); c && s->isVisible())
                return c;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        montaDocumentos();
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_FORNECEDOR, CT_CLIENTE)"
              " values (3, '3', 'Bruno Lima', 'BRUNO LIMA', 'S', 'S')");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (3, 'P''3', 'Arruela')");
        TfrmListaProdutoEstoqueNegativo::executa = [this](TfrmListaProdutoEstoqueNegativo& l) {
            ++listasNegativas;
            l.btnFechar->click();
        };
        TfrmCapturaProdutoExcel::escolheArquivo = nullptr;
    }
    void init()
    {
        avisos.clear();
        listasNegativas = 0;
    }
    void cleanup() { fechaTelas(); }
    void cleanupTestCase()
    {
        TfrmListaProdutoEstoqueNegativo::executa = nullptr;
        TfrmCapturaProdutoExcel::escolheArquivo = nullptr;
        desmontaDocumentos();
    }

    // The button follows the header rule; the capture screen gets the document, the
    // person, the direction and the direction's texts; a second click brings it forward.
    void abertura_data()
    {
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<int>("fator");
        QTest::addColumn<QString>("palavra");
        QTest::newRow("entrada") << true << 1 << QString("entrada");
        QTest::newRow("saida") << false << -1 << QString("saída");
    }
    void abertura()
    {
        QFETCH(bool, entrada);
        QFETCH(int, fator);
        QFETCH(QString, palavra);
        const int id = cabecalho(entrada, 3);
        w->ExecutaMenu(entrada ? "LanamentodeEntradas1Click" : "LanamentodeSadas1Click");
        auto* f = ativa<TfrmLancamentoMovimento>();
        QVERIFY(f);
        QVERIFY(!f->btnCapturarProdutos->isEnabled()); // no header shown yet
        QCOMPARE(f->btnCapturarProdutos->text(), QString("Capturar Produtos da Planilha"));
        w->bttIncluirClick();
        QCOMPARE(f->dsPadrao->dataSet()->state(), DataSetState::Insert);
        QVERIFY(f->btnCapturarProdutos->isEnabled()); // a new header may take them at once
        f->dsPadrao->dataSet()->cancel();
        vaiPara(f, id);
        QVERIFY(f->btnCapturarProdutos->isEnabled());

        f->btnCapturarProdutos->click();
        auto* c = ativa<TfrmCapturaProdutoExcel>();
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), QString("Capturar Produtos da Planilha"));
        QCOMPARE(c->btnConfirmar->text(), QString("&Capturar Produtos"));
        QCOMPARE(c->Label1->text(), QString("Planilha de Produtos"));
        QVERIFY(c->feArquivo->isReadOnly());
        QCOMPARE(c->iidArmazena, id);
        QCOMPARE(c->iidResponsavel, 3);
        QCOMPARE(c->iidTipoMovEstoque, fator);
        QCOMPARE(c->lblTitulo->text(), "Este processamento irá incluir neste documento os produtos contidos em uma planilha. Esta "
                                       "planilha deverá ter as mesmas colunas mostradas na lista de produtos da "
                                           + palavra + ".");
        QCOMPARE(c->ckbContagemFisica->text(), " Usar planilha com a contagem física do estoque após a coluna da Qtde e capturar "
                                               "apenas a qtde de "
                                                   + palavra + " para acerto do estoque");
        QVERIFY(!c->ckbContagemFisica->isChecked());
        QVERIFY(c->lblAguarde->isHidden());
        QVERIFY(c->geProgresso->isHidden());
        // The file comes from the dialog.
        TfrmCapturaProdutoExcel::escolheArquivo = [](QWidget*) { return QStringLiteral("/tmp/escolhida.xlsx"); };
        c->feArquivoBrowse();
        TfrmCapturaProdutoExcel::escolheArquivo = nullptr;
        QCOMPARE(c->feArquivo->text(), QString("/tmp/escolhida.xlsx"));

        // Again from the header screen: the open one comes forward, no second one.
        w->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        QCoreApplication::processEvents();
        f->btnCapturarProdutos->click();
        QCOMPARE(ativa<TfrmCapturaProdutoExcel>(), c);
        int capturas = 0;
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            capturas += qobject_cast<TfrmCapturaProdutoExcel*>(s->widget()) ? 1 : 0;
        QCOMPARE(capturas, 1);

        // A header of a commercial document offers no capture.
        outra(QStringLiteral("update MOV_ARMAZENA set ID_NF_COMERCIO = 7 where ID_ARMAZENA = %1").arg(id));
        fechaTela(c);
        w->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        vaiPara(f, id);
        QVERIFY(!f->btnCapturarProdutos->isEnabled());
    }

    // A title row is passed over; the first empty code ends the capture and the rows
    // below are not read; the line list shows the lines and the screen closes.
    void tituloEFim()
    {
        const int id = cabecalho(true);
        const QString arq = planilha("titulo.xlsx", {{" Código ", "Produto", "Apres.", "Lote", "Padrão", "Local", "Qtde"},
                                                     {"P1", "Parafuso", "UN", "L-1", "A", "L1", "5"},
                                                     {"P2", "Porca", "UN", "", "A", "L1", "2,5"},
                                                     {"", "", "UN", "", "A", "L1", "9"},
                                                     {"P1", "Parafuso", "UN", "", "A", "L1", "7"}});
        const QStringList msgs = captura(true, id, arq);
        QCOMPARE(msgs, QStringList{Sucesso});
        QCOMPARE(linhas(id), (QStringList{"P1|UN|L-1|A|L1|5.000|1", "P2|UN||A|L1|2.500|1"}));
        QVERIFY(!capturaAberta()); // closed
        auto* f = ativa<TfrmLancamentoMovimento>();
        QVERIFY(f);
        QCOMPARE(dmPadrao->IBQ_ConsultaProdutoEntrada->recordCount(), 2);
        QVERIFY(f->btnAlterarProduto->isEnabled());
        QCOMPARE(listasNegativas, 0);
    }

    // The count rule: an entry captures what the count has above the quantity, an exit
    // what it has below; with the box clear the quantity, whatever column 8 holds.
    void contagem_data()
    {
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<bool>("marcada");
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<QString>("contado");
        QTest::addColumn<QString>("linha"); // empty: none
        QTest::newRow("entrada 12/10") << true << true << "10" << "12" << "P1|UN||A|L1|2.000|1";
        QTest::newRow("entrada 10/10") << true << true << "10" << "10" << "";
        QTest::newRow("saida 7/10") << false << true << "10" << "7" << "P1|UN||A|L1|3.000|-1";
        QTest::newRow("saida 12/10") << false << true << "10" << "12" << "";
        QTest::newRow("marcada sem contagem") << true << true << "10" << "" << "";
        QTest::newRow("marcada contagem texto") << true << true << "10" << "muitos" << "";
        QTest::newRow("limpa com coluna 8") << true << false << "5" << "1" << "P1|UN||A|L1|5.000|1";
        QTest::newRow("limpa sem coluna 8") << false << false << "5" << "" << "P1|UN||A|L1|5.000|-1";
        QTest::newRow("qtde vazia") << true << false << "" << "" << "P1|UN||A|L1|0.000|1";
        QTest::newRow("duas casas") << true << false << "1,2351" << "" << "P1|UN||A|L1|1.240|1";
    }
    void contagem()
    {
        QFETCH(bool, entrada);
        QFETCH(bool, marcada);
        QFETCH(QString, qtde);
        QFETCH(QString, contado);
        QFETCH(QString, linha);
        const int id = cabecalho(entrada);
        Linha l{"P1", "Parafuso", "UN", "", "A", "L1", qtde.contains(',') ? QString() : qtde, contado};
        QString arq;
        if (qtde.contains(',')) {
            // A number with decimals as the sheet stores it.
            platform::sheet::Workbook wb;
            wb.add();
            arq = pasta.filePath("decimais.xlsx");
            wb.saveAs(arq);
            for (int c = 0; c < 6; ++c)
                wb.write(1, c + 1, l[c]);
            wb.writeNumber(1, 7, Decimal(12351, 4));
            wb.save();
            wb.close();
        } else {
            arq = planilha("contagem.xlsx", {l});
        }
        const QStringList msgs = captura(entrada, id, arq, marcada);
        QCOMPARE(linhas(id), linha.isEmpty() ? QStringList() : QStringList{linha});
        QCOMPARE(msgs, QStringList{linha.isEmpty() ? Nenhum : Sucesso});
    }

    // Registers made on the way stay when a later step refuses the row.
    void apresentacaoNovaSemLocal()
    {
        const int id = cabecalho(true);
        const QString arq = planilha("semlocal.xlsx", {{"P1", "Parafuso", "CX", "", "A", "", "4"}});
        const QStringList msgs = captura(true, id, arq);
        QCOMPARE(msgs, (QStringList{"Não foi informada o Local do produto P1 e por isso não será incluído neste documento", Nenhum}));
        QCOMPARE(valor("select DS_APRES_PRODUTO from TAB_APRES_PRODUTO where SG_APRES_PRODUTO = 'CX'").toString(), QString("CX"));
        QVERIFY(linhas(id).isEmpty());
    }

    // Codes are matched as the cell reads them: a leading blank or a quote finds nothing
    // and breaks nothing; a code too long for its column refuses the row.
    void codigos()
    {
        const int id = cabecalho(true);
        const qint64 padroes = conta("select count(*) from TAB_OPCAO_TABELA");
        const QString arq = planilha("codigos.xlsx", {{" P1", "x", "UN", "", "A", "L1", "1"},
                                                      {"P'1", "x", "UN", "", "A", "L1", "1"},
                                                      {"P'3", "Arruela", "UN", "", "A", "L1", "3"},
                                                      {"P1", "x", "ABCD", "", "A", "L1", "1"},
                                                      {"P1", "x", "UN", "", "PADRAO-LONGO-DEMAIS", "L1", "1"},
                                                      {"P1", "x", "UN", "", "B'", "LOCAL-LONGO", "1"},
                                                      {"P2", "x", "", "", "A", "L1", "1"},
                                                      {"P2", "x", "UN", "", "", "L1", "1"},
                                                      {"P2", "x", "UN", QString(21, 'X'), "A", "L1", "1"}});
        const QStringList msgs = captura(true, id, arq);
        const QString fim = " e por isso não será incluído neste documento";
        QCOMPARE(msgs, (QStringList{"O produto  P1 não foi encontrado na tabela de produtos e não será incluído neste documento.",
                                    "O produto P'1 não foi encontrado na tabela de produtos e não será incluído neste documento.",
                                    "A Apresentação ABCD do produto P1 é maior que o permitido" + fim,
                                    "O Padrão PADRAO-LONGO-DEMAIS do produto P1 é maior que o permitido" + fim,
                                    "O Local LOCAL-LONGO do produto P1 é maior que o permitido" + fim,
                                    "Não foi informada a Apresentação do produto P2" + fim,
                                    "Não foi informada o Padrão do produto P2" + fim,
                                    "O Lote " + QString(21, 'X') + " do produto P2 é maior que o permitido" + fim, Sucesso}));
        QCOMPARE(linhas(id), QStringList{"P'3|UN||A|L1|3.000|1"});
        // The standard B' was registered before its row was refused for the location.
        QCOMPARE(conta("select count(*) from TAB_OPCAO_TABELA"), padroes + 1);
        QCOMPARE(conta("select ID_TABELA from TAB_OPCAO_TABELA where CD_OPCAO_TABELA = 'B'''"), qint64(51));
        QVERIFY(avisos.isEmpty());
    }

    // A quantity that is no number stops the capture: nothing of the run stays (neither
    // the lines above it nor a register made for them), the message names the row, and
    // the screen stays open for the corrected sheet.
    void quantidadeInvalida()
    {
        const int id = cabecalho(true);
        const qint64 apresentacoes = conta("select count(*) from TAB_APRES_PRODUTO");
        const QList<Linha> ruim{{"Código", "Produto", "Apres.", "Lote", "Padrão", "Local", "Qtde"},
                                {"P1", "x", "PC", "", "A", "L1", "1"},
                                {"P2", "x", "UN", "", "A", "L1", "2"},
                                {"P1", "x", "UN", "", "A", "L1", "abc"}};
        RecordingMessages msgs;
        TfrmCapturaProdutoExcel* c = abreCaptura(true, id);
        QVERIFY(c);
        c->feArquivo->setText(planilha("abc.xlsx", ruim));
        c->btnConfirmar->click();
        QCoreApplication::processEvents();
        QCOMPARE(msgs.texts(), QStringList{"Linha 4: a Qtde \"abc\" do produto P1 não é um número."});
        QVERIFY(linhas(id).isEmpty());
        QCOMPARE(conta("select count(*) from TAB_APRES_PRODUTO"), apresentacoes);
        QCOMPARE(capturaAberta(), c);
        QVERIFY(c->lblAguarde->isHidden());
        QVERIFY(c->geProgresso->isHidden());
        QVERIFY(c->btnConfirmar->isEnabled());
        QVERIFY(avisos.isEmpty());

        // The corrected sheet, once.
        QList<Linha> boa = ruim;
        boa[3][6] = "3";
        msgs.clear();
        c->feArquivo->setText(planilha("abc-corrigida.xlsx", boa));
        c->btnConfirmar->click();
        QCoreApplication::processEvents();
        QCOMPARE(msgs.texts(), QStringList{Sucesso});
        QCOMPARE(linhas(id), (QStringList{"P1|PC||A|L1|1.000|1", "P2|UN||A|L1|2.000|1", "P1|UN||A|L1|3.000|1"}));
    }

    // A quantity beyond what a line holds stops the capture with its row, in the
    // user's words.
    void quantidadeGrande()
    {
        const int id = cabecalho(true);
        const QStringList msgs = captura(true, id, planilha("grande.xlsx", {{"P1", "x", "UN", "", "A", "L1", "1"},
                                                                            {"P2", "x", "UN", "", "A", "L1", "1000000"}}));
        QCOMPARE(msgs, QStringList{"Linha 2: a Qtde 1.000.000,00 do produto P2 é maior que a permitida."});
        QVERIFY(linhas(id).isEmpty());
        QVERIFY(capturaAberta());
    }

    // A line the database refuses half way rolls the whole run back.
    void recusaDoBanco()
    {
        const int id = cabecalho(true);
        outra("create exception E_CAPTURA_TESTE 'linha recusada pelo teste'");
        outra("create trigger T_CAPTURA_TESTE for MOV_ARMAZENA_PRO before insert as begin"
              " if (new.QT_ARMAZENA_PRO = 99) then exception E_CAPTURA_TESTE; end");
        const QString arq = planilha("recusa.xlsx", {{"P1", "x", "NV", "", "A", "L1", "1"},
                                                     {"P2", "x", "UN", "", "A", "L1", "2"},
                                                     {"P1", "x", "UN", "", "A", "L1", "99"},
                                                     {"P2", "x", "UN", "", "A", "L1", "4"}});
        const QStringList msgs = captura(true, id, arq);
        outra("drop trigger T_CAPTURA_TESTE");
        outra("drop exception E_CAPTURA_TESTE");
        QCOMPARE(msgs.size(), 1);
        QVERIFY2(msgs[0].startsWith("Linha 3: ") && msgs[0].contains("linha recusada pelo teste"), qPrintable(msgs[0]));
        QVERIFY(linhas(id).isEmpty());
        QCOMPARE(conta("select count(*) from TAB_APRES_PRODUTO where SG_APRES_PRODUTO = 'NV'"), qint64(0));
        QVERIFY(capturaAberta());
        QCOMPARE(conta("select count(*) from MOV_EST_ARMAZENA where ID_PRODUTO = 2 and QT_EST_ARMAZENA = 2"), qint64(0));
    }

    // An exit registers a location of the warehouse's own stock type, held by the
    // document's person; a negative balance afterwards shows the list.
    void saidaRegistraLocal()
    {
        const int id = cabecalho(false, 3);
        const QString arq = planilha("saida.xlsx", {{"P2", "Porca", "UN", "LT9", "A", "NOVO", "8"}});
        const QStringList msgs = captura(false, id, arq);
        QCOMPARE(msgs, QStringList{Sucesso});
        QCOMPARE(conta("select ID_TP_ESTOQUE from TAB_LOCAL_ARMAZENA where SG_LOCAL_ARMAZENA = 'NOVO'"), qint64(1));
        QCOMPARE(conta("select ID_RESPONSAVEL from TAB_LOCAL_ARMAZENA where SG_LOCAL_ARMAZENA = 'NOVO'"), qint64(3));
        QCOMPARE(linhas(id), QStringList{"P2|UN|LT9|A|NOVO|8.000|-1"});
        QCOMPARE(listasNegativas, 1);
        QCOMPARE(dmPadrao->IBQ_ConsultaProdutoSaida->recordCount(), 1);
    }

    // The same sheet as .xls and as .xlsx gives the same lines.
    void xlsEXlsx()
    {
        const QList<Linha> rows{{"Código", "Produto"},
                                {"P1", "Parafuso", "UN", "a1", "A", "L1", "12,5"},
                                {"P2", "Porca", "UN", "123", "A", "L1", "3"},
                                {"P2", "Porca", "UN", "", "A", "L1", "0,125"}};
        const int a = cabecalho(true);
        const int b = cabecalho(true);
        QCOMPARE(captura(true, a, planilha("igual.xlsx", rows)), QStringList{Sucesso});
        QCOMPARE(captura(true, b, planilha("igual.xls", rows)), QStringList{Sucesso});
        QCOMPARE(linhas(a).size(), 3);
        QCOMPARE(linhas(a), linhas(b));
    }

    // Bad files: a message, nothing written, the screen open.
    void arquivosRuins()
    {
        const int id = cabecalho(true);
        QFile txt(pasta.filePath("texto.xlsx"));
        QVERIFY(txt.open(QIODevice::WriteOnly));
        txt.write("isto nao e uma planilha\n");
        txt.close();
        const QString vazia = planilha("vazia.xlsx", {});
        struct Caso {
            QString arquivo;
            QString mensagem;
        };
        const QList<Caso> casos{
            {QString(), "Selecione o Arquivo do Excel."},
            {pasta.filePath("nao-existe.xlsx"), "Não foi possivel localizar o arquivo selecionado."},
            {txt.fileName(), "O sistema não conseguiu abrir o Arquivo, verifique se existe o\rprograma Excel instalado nesta máquina."},
        };
        TfrmCapturaProdutoExcel* c = abreCaptura(true, id);
        QVERIFY(c);
        for (const Caso& k : casos) {
            RecordingMessages msgs;
            c->feArquivo->setText(k.arquivo);
            c->btnConfirmar->click();
            QCoreApplication::processEvents();
            QCOMPARE(msgs.texts(), QStringList{k.mensagem});
            QCOMPARE(capturaAberta(), c);
        }
        fechaTela(c);
        QCOMPARE(captura(true, id, vazia), QStringList{Nenhum});
        QVERIFY(linhas(id).isEmpty());
        QVERIFY(avisos.isEmpty());
    }

    // A sheet whose last used cell is the last row of the format: the gauge takes it as
    // its end, the capture stops at the first empty code.
    void planilhaEnorme()
    {
        const int id = cabecalho(true);
        const QString arq = pasta.filePath("enorme.xlsx");
        platform::sheet::Workbook wb;
        wb.add();
        wb.saveAs(arq);
        const QStringList l{"P1", "x", "UN", "", "A", "L1"};
        for (int c = 0; c < 6; ++c)
            wb.write(1, c + 1, l[c]);
        wb.writeNumber(1, 7, Decimal(6, 0));
        wb.write(1048576, 1, "P2");
        wb.save();
        wb.close();
        QCOMPARE(captura(true, id, arq), QStringList{Sucesso});
        QCOMPARE(linhas(id), QStringList{"P1|UN||A|L1|6.000|1"});
    }

    // Another workstation saves a line under the key the capture takes next, while the
    // capture runs (here, while a refused row's message is open): the capture goes on
    // under the next free key and both lines stay.
    void chaveTomadaPorOutraEstacao()
    {
        struct Intromissao : platform::widgets::MessageBackend {
            std::function<void()> acao;
            QStringList textos;
            platform::widgets::MessageBackend* anterior = platform::widgets::setMessageBackend(this);
            ~Intromissao() override { platform::widgets::setMessageBackend(anterior); }
            platform::widgets::Messages::Answer show(const platform::widgets::Messages::Message& m) override
            {
                textos << m.text;
                if (acao)
                    std::exchange(acao, nullptr)();
                return platform::widgets::Messages::Answer::Yes;
            }
        } mensagens;
        const int id = cabecalho(true);
        const int outroDoc = cabecalho(true);
        const qint64 primeira = conta("select coalesce(max(ID_ARMAZENA_PRO), 0) + 1 from MOV_ARMAZENA_PRO");
        mensagens.acao = [&] {
            outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                                 " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                                 " values (%1, %2, 2, 1, 1, 1, 1, 'OUTRA', 510)")
                      .arg(primeira + 1)
                      .arg(outroDoc));
        };
        TfrmCapturaProdutoExcel* c = abreCaptura(true, id);
        QVERIFY(c);
        c->feArquivo->setText(planilha("disputa.xlsx", {{"P1", "x", "UN", "", "A", "L1", "1"},
                                                        {"XX", "x", "UN", "", "A", "L1", "1"},
                                                        {"P1", "x", "UN", "", "A", "L1", "2"}}));
        c->btnConfirmar->click();
        QCoreApplication::processEvents();
        QCOMPARE(mensagens.textos.size(), 2);
        QCOMPARE(mensagens.textos.last(), Sucesso);
        QCOMPARE(linhas(id), (QStringList{"P1|UN||A|L1|1.000|1", "P1|UN||A|L1|2.000|1"}));
        QCOMPARE(conta(QStringLiteral("select ID_ARMAZENA from MOV_ARMAZENA_PRO where ID_ARMAZENA_PRO = %1").arg(primeira + 1)),
                 qint64(outroDoc));
        QCOMPARE(conta(QStringLiteral("select max(ID_ARMAZENA_PRO) from MOV_ARMAZENA_PRO where ID_ARMAZENA = %1").arg(id)),
                 primeira + 2);
    }

    // The right of the group decides before the header rule (last: the right stays away).
    void semDireito()
    {
        const int id = cabecalho(true);
        retiraDireito("frmLancamentoEntrada", "btnCapturarProdutos");
        TfrmLancamentoMovimento* f = abreDocumento(true, id);
        QVERIFY(f);
        QVERIFY(f->btnIncluirProduto->isEnabled());
        QVERIFY(!f->btnCapturarProdutos->isEnabled());
    }
};

QTEST_MAIN(TestCapturaPlanilha)
#include "tst_capturaplanilha.moc"
