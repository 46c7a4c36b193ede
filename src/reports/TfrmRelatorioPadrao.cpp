/*
 * Implements the shared base of the report forms. ConsultaRelatorio builds statement text line by
 * line and writes values only through its literal formatters, and the caption helpers map each
 * Legenda to its settings column and its built-in text. The constructor creates the settings query
 * and the report query, binds qr to the report query and hooks beforePrint, so that each
 * generation first runs InicioPadrao (settings, logo, company name) and then the member's
 * InicioRelatorio. Layout helpers record the items (lblTitulo, imgLogoMarca, qrlEmpresa,
 * configurable headings) that these later steps fill. The expected order is layout in the
 * constructor, then AplicaLegendas, then AbreRelatorio, then Gera or Visualiza.
 */
#include "reports/TfrmRelatorioPadrao.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/Messages.h"

using platform::data::DataSet;
using platform::db::Value;
using namespace platform::report;

// ------------------------------------------------------------------ query text

ConsultaRelatorio& ConsultaRelatorio::linha(const QString& texto)
{
    // Lines keep their order; sql() joins them with line breaks.
    linhas_ << texto;
    return *this;
}

ConsultaRelatorio& ConsultaRelatorio::chave(const QString& coluna, std::int64_t valor)
{
    // Always adds the filter, even for 0; chave("ma.id_empresa", 7) appends " and ma.id_empresa =
    // 7".
    return linha(QStringLiteral(" and ") + coluna + QStringLiteral(" = ") + Chave(valor));
}

ConsultaRelatorio& ConsultaRelatorio::chave(const QString& coluna, const Value& valor)
{
    // A null key means no filter, and the statement is left as it was.
    if (valor.isNull())
        return *this;
    return linha(QStringLiteral(" and ") + coluna + QStringLiteral(" = ") + Chave(valor));
}

ConsultaRelatorio& ConsultaRelatorio::texto(const QString& coluna, const QString& valor)
{
    // Blank or whitespace-only text adds no filter; text that is not blank is compared as given,
    // without trimming.
    if (valor.trimmed().isEmpty())
        return *this;
    return linha(QStringLiteral(" and ") + coluna + QStringLiteral(" = ") + Texto(valor));
}

QString ConsultaRelatorio::Data(const QDate& data)
{
    // A two-digit day and month and a four-digit year, separated by dots and wrapped in single
    // quotes; an invalid QDate formats as empty and gives ''.
    return QLatin1Char('\'') + data.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

QString ConsultaRelatorio::Chave(std::int64_t valor)
{
    return QString::number(valor);
}

QString ConsultaRelatorio::Chave(const Value& valor)
{
    return QString::number(valor.toInteger());
}

QString ConsultaRelatorio::Texto(const QString& valor)
{
    return platform::db::quoted(valor);
}

// ------------------------------------------------------------------ captions

QString ColunaLegenda(Legenda legenda)
{
    // Each enumerator has a case; the empty return after the switch is reached only by a value
    // outside the enum.
    switch (legenda) {
    case Legenda::Lote: return QStringLiteral("NM_LOTE_PRODUTO");
    case Legenda::Padrao: return QStringLiteral("NM_PADRAO_PRODUTO");
    case Legenda::Apresentacao: return QStringLiteral("DS_APRESENTACAO");
    case Legenda::GrupoProduto: return QStringLiteral("NM_GRUPO_PRODUTO");
    }
    return {};
}

QString LegendaPadrao(Legenda legenda)
{
    switch (legenda) {
    case Legenda::Lote: return QStringLiteral("Lote");
    case Legenda::Padrao: return QStringLiteral("Padrão");
    case Legenda::Apresentacao: return QStringLiteral("Apresentação");
    case Legenda::GrupoProduto: return QStringLiteral("Grupo do Produto");
    }
    return {};
}

// ------------------------------------------------------------------ report form

TfrmRelatorioPadrao::TfrmRelatorioPadrao(const QString& nome, QObject* parent) : QObject(parent)
{
    setObjectName(nome);
    // Both queries run on TransacaoGeral() and are QObject children of the form, so they are
    // deleted with it; IBQ_Relatorio has no SQL until AbreRelatorio sets it.
    IBQ_Parametros = new DataSet(TransacaoGeral(), QStringLiteral("select * from tab_parametro"), this);
    IBQ_Parametros->setObjectName(QStringLiteral("IBQ_Parametros"));
    IBQ_Relatorio = new DataSet(TransacaoGeral(), QString(), this);
    IBQ_Relatorio->setObjectName(QStringLiteral("IBQ_Relatorio"));
    qr.setDataSet(IBQ_Relatorio);
    qr.page = PageSetup{}; // A4 portrait, 10 mm margins
    // Runs before each layout: the shared start comes first, so the member's InicioRelatorio can
    // already rely on TextoParametro and the refreshed header items.
    qr.beforePrint = [this](Report&) {
        InicioPadrao();
        InicioRelatorio();
    };
}

TfrmRelatorioPadrao::~TfrmRelatorioPadrao()
{
    IBQ_Relatorio->close();
    IBQ_Parametros->close();
}

void TfrmRelatorioPadrao::InicioPadrao()
{
    // Closing and reopening re-reads the settings at every generation; with no row there is no
    // logo and the company name is empty.
    IBQ_Parametros->close();
    IBQ_Parametros->open();
    const bool temLinha = !IBQ_Parametros->isEmpty();
    // Only forms whose layout called Logo have this item; it is cleared first so that an earlier
    // run's image does not remain when the logo is now missing.
    if (imgLogoMarca) {
        imgLogoMarca->clearImage();
        const Value logo = temLinha ? IBQ_Parametros->fieldByName(QStringLiteral("LOGO_EMPRESA")).value() : Value();
        // A logo that is no image leaves the space empty; the report prints all the same.
        if (logo.kind() == Value::Kind::Bytes && !logo.bytes().isEmpty())
            imgLogoMarca->setImage(logo.bytes());
    }
    // Set only by RodapePadrao(true).
    if (qrlEmpresa)
        qrlEmpresa->text = temLinha ? IBQ_Parametros->fieldByName(QStringLiteral("NM_EMPRESA")).asString() : QString();
}

void TfrmRelatorioPadrao::AplicaLegendas()
{
    // Appends the suffix kept from the layout text: with layout text "Lote:" and the caption
    // "Safra", the heading becomes "Safra:".
    for (const Configuravel& c : configuraveis_) {
        const QString legenda = BuscaLegendaParametro(ColunaLegenda(c.legenda));
        // The presentation keeps the layout's own (short) heading unless the installation renamed it.
        if (c.legenda == Legenda::Apresentacao && legenda == LegendaPadrao(Legenda::Apresentacao))
            continue;
        c.item->text = legenda + c.sufixo;
    }
}

bool TfrmRelatorioPadrao::AbreRelatorio(const ConsultaRelatorio& consulta)
{
    // The query is closed before the new text is set, so the open below runs the new statement.
    IBQ_Relatorio->close();
    IBQ_Relatorio->setSql(consulta.sql());
    IBQ_Relatorio->setFetchOnDemand(false);
    IBQ_Relatorio->open();
    return !IBQ_Relatorio->isEmpty();
}

void TfrmRelatorioPadrao::AbreRelatorio(const ConsultaRelatorio& consulta, const QString& mensagemSemRegistros)
{
    if (!AbreRelatorio(consulta)) {
        platform::widgets::Messages::warning(mensagemSemRegistros);
        platform::widgets::Messages::abort();
    }
}

Document TfrmRelatorioPadrao::Gera(const QString& nomeRelatorio)
{
    // Present only when the layout called Titulo.
    if (lblTitulo)
        lblTitulo->text = nomeRelatorio;
    qr.title = nomeRelatorio;
    // The print time is read from the program's clock at each generation.
    qr.printTime = Agora();
    return qr.layout();
}

void TfrmRelatorioPadrao::Visualiza(const QString& nomeRelatorio, QWidget* pai)
{
    PreviewDialog::preview(Gera(nomeRelatorio), pai);
}

Document TfrmRelatorioPadrao::GeraComposto(const QString& titulo, std::initializer_list<TfrmRelatorioPadrao*> formas)
{
    // All parts share one clock reading and the composite title; the parts' lblTitulo labels are
    // not changed here.
    const QDateTime agora = Agora();
    CompositeReport composto;
    composto.title = titulo;
    // The order of the list is the order of the reports in the document.
    for (TfrmRelatorioPadrao* f : formas) {
        f->qr.title = titulo;
        f->qr.printTime = agora;
        composto.add(f->qr);
    }
    return composto.layout();
}

void TfrmRelatorioPadrao::VisualizaComposto(const QString& titulo, std::initializer_list<TfrmRelatorioPadrao*> formas, QWidget* pai)
{
    PreviewDialog::preview(GeraComposto(titulo, formas), pai);
}

QString TfrmRelatorioPadrao::TextoParametro(const QString& coluna) const
{
    // Empty before the settings were first opened, which happens when the report starts, and when
    // tab_parametro has no row.
    if (!IBQ_Parametros->isActive() || IBQ_Parametros->isEmpty())
        return {};
    return IBQ_Parametros->fieldByName(coluna).asString().trimmed();
}

QString TfrmRelatorioPadrao::TextoLocal(const QString& local, const QString& divisao, const QString& subDivisao)
{
    // ("A ", "3", "") gives "A-3" and ("A", "", "2") gives "A-2"; an empty location with a
    // division gives "-3".
    QString texto = local.trimmed();
    if (!divisao.trimmed().isEmpty())
        texto += QLatin1Char('-') + divisao.trimmed();
    if (!subDivisao.trimmed().isEmpty())
        texto += QLatin1Char('-') + subDivisao.trimmed();
    return texto;
}

// ------------------------------------------------------------------ layout helpers

Font TfrmRelatorioPadrao::Fonte(double pontos, bool negrito)
{
    Font f;
    f.pointSize = pontos;
    f.bold = negrito;
    return f;
}

Item& TfrmRelatorioPadrao::Titulo(Band& banda, const QRectF& r, const QString& texto, double pontos)
{
    // The pointer is kept so that Gera can replace the text with the report name; if Titulo is
    // called twice, only the last label is kept.
    lblTitulo = &banda.addLabel(QStringLiteral("lblTitulo"), r, texto, Fonte(pontos, true), Qt::AlignHCenter | Qt::AlignVCenter);
    return *lblTitulo;
}

Item& TfrmRelatorioPadrao::Logo(Band& banda, const QRectF& r)
{
    imgLogoMarca = &banda.addImage(QStringLiteral("imgLogoMarca"), r);
    return *imgLogoMarca;
}

Item& TfrmRelatorioPadrao::Rotulo(Band& banda, const QString& nome, const QRectF& r, const QString& texto, Qt::Alignment alinhamento,
                                  bool negrito)
{
    return banda.addLabel(nome, r, texto, Fonte(8, negrito), alinhamento);
}

Item& TfrmRelatorioPadrao::Cabecalho(Band& banda, const QString& nome, const QRectF& r, const QString& texto, Qt::Alignment alinhamento)
{
    Font f = Fonte(8, true);
    f.underline = true;
    return banda.addLabel(nome, r, texto, f, alinhamento);
}

Item& TfrmRelatorioPadrao::CabecalhoConfiguravel(Band& banda, const QString& nome, const QRectF& r, const QString& texto, Legenda legenda,
                                                 bool sublinhado)
{
    Item& item = sublinhado ? Cabecalho(banda, nome, r, texto) : Rotulo(banda, nome, r, texto);
    QString sufixo;
    // Walks back from the end, collecting trailing colons and whitespace: "Lote: " gives ": " and
    // "Padrão" gives an empty suffix.
    for (qsizetype i = texto.size(); i > 0 && (texto.at(i - 1) == QLatin1Char(':') || texto.at(i - 1).isSpace()); --i)
        sufixo.prepend(texto.at(i - 1));
    configuraveis_.push_back({&item, legenda, sufixo});
    return item;
}

Band& TfrmRelatorioPadrao::RodapePadrao(bool comEmpresa)
{
    return RodapePadrao(comEmpresa, qr);
}

Band& TfrmRelatorioPadrao::RodapePadrao(bool comEmpresa, Report& relatorio)
{
    Band& rodape = relatorio.pageFooter(QStringLiteral("rbRodape"));
    // 11 mm when it includes the company row at y = 6, otherwise 7 mm.
    rodape.height = comEmpresa ? 11 : 7;
    rodape.addLine(QStringLiteral("linRodape"), QRectF(0, 0.5, 190, 0));
    Rotulo(rodape, QStringLiteral("qrlData"), QRectF(0, 1.5, 8, 4), QStringLiteral("Data:"));
    Item& data = rodape.addSystemData(QStringLiteral("qrsData"), QRectF(8, 1.5, 17, 4), SystemValue::Date, Fonte());
    data.mask = QStringLiteral("dd/mm/yyyy");
    Item& hora = rodape.addSystemData(QStringLiteral("qrsHora"), QRectF(26, 1.5, 14, 4), SystemValue::Time, Fonte());
    hora.mask = QStringLiteral("hh:nn:ss");
    Rotulo(rodape, QStringLiteral("qrlSistema"), QRectF(60, 1.5, 70, 4), QStringLiteral("Orvalen Armazenagem"), Qt::AlignHCenter);
    Rotulo(rodape, QStringLiteral("qrlPagina"), QRectF(160, 1.5, 15, 4), QStringLiteral("Página"), Qt::AlignRight);
    rodape.addSystemData(QStringLiteral("qrsPagina"), QRectF(176, 1.5, 14, 4), SystemValue::PageNumber, Fonte(), Qt::AlignRight);
    // qrlEmpresa points into this band, so the last RodapePadrao(true) call wins; InicioPadrao
    // fills it with NM_EMPRESA.
    if (comEmpresa)
        qrlEmpresa = &Rotulo(rodape, QStringLiteral("NM_EMPRESA"), QRectF(40, 6, 110, 4), QString(), Qt::AlignHCenter);
    return rodape;
}
