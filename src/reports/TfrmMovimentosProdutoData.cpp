/*
 * Lists, for one product on one day, every accounting movement and then every physical storage
 * movement, one spreadsheet row each, under a single heading. The product and the date are checked
 * first, and the workbook is then started under the name typed in the form. Both statements are
 * built by the static Consulta functions and read in order, and a three-step progress window
 * advances after each. Any error closes the progress window and the workbook without saving and
 * passes the error on. On success the workbook is finished and the folder is reported.
 */
#include "reports/TfrmMovimentosProdutoData.h"

#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "forms/Principal.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "reports/TfrmRelatorioPadrao.h"

#include <QDir>
#include <QLineEdit>

using platform::data::DataSet;
using platform::db::Value;

// The base form receives the object name, the title and the date field's caption.
TfrmMovimentosProdutoData::TfrmMovimentosProdutoData(QWidget* parent)
    : TfrmPlanilhaProdutoData(QStringLiteral("frmMovimentosProdutoData"), QStringLiteral("Movimentos Físico e Contábil do Produto em uma Data"),
                              QStringLiteral("Data"), parent)
{
}

QString TfrmMovimentosProdutoData::NomeProposto() const
{
    // The proposed name joins the product code taken from the lookup's display text with the day
    // written as dd-MM-yyyy.
    return QStringLiteral("Movimentos - ") + CodigoNoNome(lkCodigoProduto->displayValue()) + QStringLiteral(" em ")
        + dtInicial->date().toString(QStringLiteral("dd-MM-yyyy"));
}

QString TfrmMovimentosProdutoData::ConsultaContabil(std::int64_t produto, const QDate& dia)
{
    // Only stock movement types 1 and 2 are read, and btnConfirmarClick shows type 1 as an entry
    // and any other as an exit. The person join is inner, so an invoice whose party is missing
    // from cad_pessoa yields no row. The operation class is a left join and may come back null.
    return QStringLiteral(
               " select mc.id_nf_comercio, mci.id_nf_comercio_item, mc.id_tp_mov_estoque, mci.qt_produto, tco.ds_classe_operacao,"
               " pe.nm_pesquisa, mc.ds_serie_nf, mc.nr_nota_fiscal from mov_nf_comercio_item mci inner join mov_nf_comercio mc on"
               " (mc.id_nf_comercio = mci.id_nf_comercio) inner join tab_nat_operacao tno on (tno.id_nat_operacao = mc.id_nat_operacao)"
               " left join tab_classe_operacao tco on (tco.id_classe_operacao = tno.id_classe_operacao) inner join cad_pessoa pe on"
               " (pe.id_pessoa = mc.id_destinatario_remetente) where mci.id_produto = ")
        + ConsultaRelatorio::Chave(produto) + QStringLiteral(" and mc.id_tp_mov_estoque in (1,2) and mc.dt_saida_entrada = ")
        + ConsultaRelatorio::Data(dia);
}

QString TfrmMovimentosProdutoData::ConsultaFisico(std::int64_t produto, const QDate& dia)
{
    // Only factors 1 and -1 are read: 1 is shown as an entry and -1 as an exit. The invoice joins
    // are left joins, so a storage movement without an invoice still appears, with a null invoice
    // ID and class. The person and reason joins are inner.
    return QStringLiteral(
               " select ma.id_armazena, map.id_armazena_pro, map.vl_fator_mov, map.qt_armazena_pro, ma.id_nf_comercio,"
               " tco.ds_classe_operacao, pe.nm_pesquisa, ma.tp_documento, ma.no_documento, tmm.ds_motivo_mov from mov_armazena_pro map"
               " inner join mov_armazena ma on (ma.id_armazena = map.id_armazena) left join mov_nf_comercio mc on"
               " (mc.id_nf_comercio = ma.id_nf_comercio) left join tab_nat_operacao tno on (tno.id_nat_operacao = mc.id_nat_operacao)"
               " left join tab_classe_operacao tco on (tco.id_classe_operacao = tno.id_classe_operacao) inner join cad_pessoa pe on"
               " (pe.id_pessoa = ma.id_cli_for) inner join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo) where map.id_produto = ")
        + ConsultaRelatorio::Chave(produto) + QStringLiteral(" and map.vl_fator_mov in (-1,1) and ma.dt_movimento = ")
        + ConsultaRelatorio::Data(dia);
}

void TfrmMovimentosProdutoData::btnConfirmarClick()
{
    // Both checks run before the workbook is started, so an invalid entry leaves no file.
    const std::int64_t produto = VerificaProduto();
    const QDate dia = VerificaData(QStringLiteral("Informe a data."));
    Principal* principal = PrincipalAtual();
    const QString formato = principal ? PlanilhaExcel::MascaraBrasileira(principal->MascaraQuantidade().trimmed()) : QString();

    PlanilhaExcel p;
    // When the workbook cannot be started, nothing else happens: no progress window, no query.
    if (!p.Inicia(mskNomeRelatorio->text(), QStringLiteral(".xlsx")))
        return;
    // There are three steps: the accounting rows, the physical rows and one final step.
    TfrmProgresso* progresso = AbreProgresso(QStringLiteral("Gerando a planilha ..."), 3);
    // A key or number of the document: an integer, or nothing when null.
    auto inteiro = [&p](const Value& v) {
        if (v.isNull())
            p.Vazio();
        else
            p.Inteiro(v.toInteger());
    };
    auto texto = [&p](const Value& v) {
        if (v.isNull())
            p.Vazio();
        else
            p.Texto(v.toString());
    };
    try {
        p.NomeiaPlanilha(QStringLiteral("Movimentos"));
        p.Cabecalho({QStringLiteral("Origem"), QStringLiteral("Movimento"), QStringLiteral("Qtde"), QStringLiteral("ID NF"), QStringLiteral("Motivo"),
                     QStringLiteral("Série"), QStringLiteral("Documento"), QStringLiteral("Remetente / Destinatário")});

        DataSet contabil(TransacaoGeral(), ConsultaContabil(produto, dia));
        contabil.open();
        for (contabil.first(); !contabil.eof(); contabil.next()) {
            auto campo = [&contabil](const char* nome) { return contabil.fieldByName(QString::fromLatin1(nome)).value(); };
            p.NovaLinha();
            p.Escreve(QStringLiteral("Contábil"));
            // Both sources share the column layout. Here the Motivo column holds the operation
            // class, and Série and Documento hold the invoice series and number.
            p.Escreve(campo("ID_TP_MOV_ESTOQUE").toInteger() == 1 ? QStringLiteral("Entrada") : QStringLiteral("Saída"));
            p.Numero(campo("QT_PRODUTO").toDecimal(), formato);
            inteiro(campo("ID_NF_COMERCIO"));
            texto(campo("DS_CLASSE_OPERACAO"));
            texto(campo("DS_SERIE_NF"));
            inteiro(campo("NR_NOTA_FISCAL"));
            texto(campo("NM_PESQUISA"));
            p.FimLinha();
        }
        progresso->Avanca();

        DataSet fisico(TransacaoGeral(), ConsultaFisico(produto, dia));
        fisico.open();
        for (fisico.first(); !fisico.eof(); fisico.next()) {
            auto campo = [&fisico](const char* nome) { return fisico.fieldByName(QString::fromLatin1(nome)).value(); };
            p.NovaLinha();
            p.Escreve(QStringLiteral("Armazenagem"));
            p.Escreve(campo("VL_FATOR_MOV").toInteger() == 1 ? QStringLiteral("Entrada") : QStringLiteral("Saída"));
            p.Numero(campo("QT_ARMAZENA_PRO").toDecimal(), formato);
            inteiro(campo("ID_NF_COMERCIO"));
            // For storage rows, the Motivo, Série and Documento columns take the movement reason,
            // the document type and the document number.
            texto(campo("DS_MOTIVO_MOV"));
            texto(campo("TP_DOCUMENTO"));
            inteiro(campo("NO_DOCUMENTO"));
            texto(campo("NM_PESQUISA"));
            p.FimLinha();
        }
        progresso->Avanca();
        // The second advance fills the third step so that the gauge ends full.
        progresso->Avanca();
    } catch (...) {
        progresso->close();
        p.it_Excel.close(); // nothing half written is saved
        throw;
    }
    progresso->close();
    // The workbook is finished only after both sources were written completely.
    p.Termina();
    p.Conclui(QStringLiteral("A planilha foi gerada na pasta: ") + PlanilhaExcel::PastaExcel() + QDir::separator(), true);
}
