/*
 * Builds one generic register screen for a code ("Sigla") and a description, plus two screens that
 * only pass it a title, a data set from dmPadrao, and field names with their lengths. The
 * constructor binds the code edit, the description edit and both grid columns to dsPadrao. The
 * data set reaches the base class only through NomeDataSet. When dmPadrao is null, each subclass
 * passes nullptr, so the form is built with no data set.
 */
#include "stock/TelasSimples.h"

#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "stock/TdmPadrao.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace platform::widgets;

TfrmSiglaDescricao::TfrmSiglaDescricao(const QString& titulo, platform::data::DataSet* dataSet, const QString& campoSigla,
                                       int tamanhoSigla, const QString& campoDescricao, int tamanhoDescricao, QWidget* parent)
    : TfrmCadastroPadrao(parent)
{
    setWindowTitle(titulo);
    // The base form gets its data set here and nowhere else in this constructor; the widgets below
    // only know dsPadrao.
    NomeDataSet = dataSet;
    auto* ficha = new QFormLayout(tsFicha);
    edtSigla = new DBEdit(tsFicha);
    edtSigla->setObjectName(QStringLiteral("edtSigla"));
    edtSigla->setDataSource(dsPadrao);
    edtSigla->setDataField(campoSigla);
    // Both subclasses pass 3, so the code accepts at most three characters, and the upper-case
    // setting turns "ab" into "AB".
    edtSigla->setMaxLength(tamanhoSigla);
    edtSigla->setCharCase(DBEdit::CharCase::Upper);
    edtSigla->setMaximumWidth(80);
    ficha->addRow(new QLabel(QStringLiteral("Sigla"), tsFicha), edtSigla);
    edtDescricao = new DBEdit(tsFicha);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setDataSource(dsPadrao);
    edtDescricao->setDataField(campoDescricao);
    edtDescricao->setMaxLength(tamanhoDescricao);
    ficha->addRow(new QLabel(QStringLiteral("Descrição"), tsFicha), edtDescricao);

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    // Grid widths are fixed pixels (60 and 220) and don't depend on the field lengths passed in.
    DBGrid1->addColumn(campoSigla, QStringLiteral("Sigla"), 60);
    DBGrid1->addColumn(campoDescricao, QStringLiteral("Descrição"), 220);
    tabela->addWidget(DBGrid1);
    resize(420, 200);
}

// The data set is chosen while the base is being constructed, so the dmPadrao null test has to sit
// inside the initializer itself.
TfrmApresentacaoProduto::TfrmApresentacaoProduto(QWidget* parent)
    : TfrmSiglaDescricao(QStringLiteral("Apresentações do Produto"), dmPadrao ? dmPadrao->IBQ_ApresentacaoProduto : nullptr,
                         QStringLiteral("SG_APRES_PRODUTO"), 3, QStringLiteral("DS_APRES_PRODUTO"), 20, parent)
{
    setObjectName(QStringLiteral("frmApresentacaoProduto"));
}

TfrmPadraoQualidade::TfrmPadraoQualidade(QWidget* parent)
    : TfrmSiglaDescricao(QStringLiteral("Padrões de Qualidade"), dmPadrao ? dmPadrao->IBQ_PadraoQualidade : nullptr,
                         QStringLiteral("CD_OPCAO_TABELA"), 3, QStringLiteral("DS_OPCAO_TABELA"), 20, parent)
{
    setObjectName(QStringLiteral("frmPadraoQualidade"));
}
