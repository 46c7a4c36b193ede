#pragma once

// What every printed report of the warehouse shares. A report is a pair of forms:
// the parameter screen (a TfrmParametroRelatorio) on which the user chooses the
// filters, and a report form that is never shown itself and carries the layout
// (`qr`), the report query (`IBQ_Relatorio`) and the settings row
// (`IBQ_Parametros`). A member of the family declares its layout, the lines of
// its query and its handlers; the rest is here:
//
// - the report form's start: the settings row reopened, the company logo into
//   `imgLogoMarca`, the company name into the footer, the print date and time
//   from the program's clock;
// - the title `lblTitulo` (bold), the family's page footer band and the
//   underlined column headings, the configurable ones (lot, quality standard,
//   presentation, product group) following the installation's captions;
// - the query assembled line by line (ConsultaRelatorio): keys as integers,
//   dates 'dd.mm.yyyy', texts only as quoted literals;
// - the run (RelatorioEmExecucao): the report form created into its global,
//   opened, previewed and released however the run ends (after the preview,
//   after "no rows", and when an error ends it, which still reaches the error
//   handler).

#include "platform/db/Decimal.h"
#include "platform/db/Value.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class QWidget;

namespace platform::data {
class DataSet;
}

// The text of a report query, one line after another: the member's base select,
// then its conditions, then its grouping and ordering. Values go in only through
// the formatting routines below, so that nothing typed by a user reaches the
// statement as code.
class ConsultaRelatorio {
public:
    ConsultaRelatorio() = default;
    explicit ConsultaRelatorio(const QString& base) { linha(base); }

    // A fixed line of the member's statement (no user data in it).
    ConsultaRelatorio& linha(const QString& texto);
    // " and <coluna> = <chave>": a key written as a decimal integer.
    ConsultaRelatorio& chave(const QString& coluna, std::int64_t valor);
    // The same for the key of a lookup; nothing when the key is null (no filter).
    ConsultaRelatorio& chave(const QString& coluna, const platform::db::Value& valor);
    // " and <coluna> = '<texto>'" with the quotes inside doubled; nothing when the
    // text is blank after trimming.
    ConsultaRelatorio& texto(const QString& coluna, const QString& valor);

    // The statement: the lines joined by line breaks.
    QString sql() const { return linhas_.join(QLatin1Char('\n')); }
    const QStringList& linhas() const { return linhas_; }

    // Literals as the statements take them.
    static QString Data(const QDate& data);           // 'dd.mm.yyyy'
    static QString Chave(std::int64_t valor);          // 123
    static QString Chave(const platform::db::Value& valor);
    static QString Texto(const QString& valor);        // 'O''Brien'

private:
    QStringList linhas_;
};

// The installation's captions for the configurable headings.
enum class Legenda { Lote, Padrao, Apresentacao, GrupoProduto };

// The report form: never shown, created by its parameter screen for one run.
class TfrmRelatorioPadrao : public QObject {
    Q_OBJECT
public:
    ~TfrmRelatorioPadrao() override;

    // "select * from tab_parametro", reopened when the report starts.
    platform::data::DataSet* IBQ_Parametros;
    // The report query; its text is set by the parameter screen.
    platform::data::DataSet* IBQ_Relatorio;
    platform::report::Report qr;
    // The company logo (LOGO_EMPRESA); empty when there is none or it is not an image.
    platform::report::Item* imgLogoMarca = nullptr;
    // The report's name as the user typed it on the parameter screen.
    platform::report::Item* lblTitulo = nullptr;
    // NM_EMPRESA in the page footer, on the members that print it.
    platform::report::Item* qrlEmpresa = nullptr;

    // Sets the configurable headings (run right after the form is created).
    void AplicaLegendas();
    // Closes the report query, gives it the assembled text and opens it; false
    // when it returns no row.
    bool AbreRelatorio(const ConsultaRelatorio& consulta);
    // The same; when no row comes back, shows the member's message for an empty
    // result and ends the run with the silent abort (the form is then released).
    void AbreRelatorio(const ConsultaRelatorio& consulta, const QString& mensagemSemRegistros);
    // Lays the report out with the report name as its title; the preview shows it.
    platform::report::Document Gera(const QString& nomeRelatorio);
    // Shows the print preview modally (through PreviewDialog::run when set).
    void Visualiza(const QString& nomeRelatorio, QWidget* pai = nullptr);

    // A composite report: the reports of several report forms one after the
    // other in one document (each starts on a new page, page numbers go on).
    static platform::report::Document GeraComposto(const QString& titulo, std::initializer_list<TfrmRelatorioPadrao*> formas);
    static void VisualizaComposto(const QString& titulo, std::initializer_list<TfrmRelatorioPadrao*> formas, QWidget* pai = nullptr);

    // A column of the settings row as text, trimmed (the installation's masks);
    // empty when there is no row. Valid once the report has started.
    QString TextoParametro(const QString& coluna) const;

    // A storage location's code as the reports print it: the location, then "-"
    // and the division and "-" and the sub-division, each only when present.
    static QString TextoLocal(const QString& local, const QString& divisao, const QString& subDivisao);

protected:
    // `nome` is the form's component name ("frmRelatorioHistoricoMovimento").
    explicit TfrmRelatorioPadrao(const QString& nome, QObject* parent = nullptr);

    // The member's part of the report's start, after the shared one (running totals reset here).
    virtual void InicioRelatorio() {}

    // --- layout helpers, in millimetres from the band's top-left corner
    static platform::report::Font Fonte(double pontos = 8, bool negrito = false);
    // The title label `lblTitulo`: bold, centred.
    platform::report::Item& Titulo(platform::report::Band& banda, const QRectF& r, const QString& texto, double pontos = 16);
    // The logo `imgLogoMarca`.
    platform::report::Item& Logo(platform::report::Band& banda, const QRectF& r);
    // A plain label.
    static platform::report::Item& Rotulo(platform::report::Band& banda, const QString& nome, const QRectF& r, const QString& texto,
                                          Qt::Alignment alinhamento = Qt::AlignLeft, bool negrito = false);
    // An underlined column heading.
    static platform::report::Item& Cabecalho(platform::report::Band& banda, const QString& nome, const QRectF& r, const QString& texto,
                                             Qt::Alignment alinhamento = Qt::AlignLeft);
    // A label whose text follows the installation's caption for `legenda` (see AplicaLegendas).
    platform::report::Item& CabecalhoConfiguravel(platform::report::Band& banda, const QString& nome, const QRectF& r,
                                                   const QString& texto, Legenda legenda, bool sublinhado = true);
    // The family's page footer: a line, "Data:" with the date and the time, the
    // system's name, "Página" with the page number, and the company name when asked.
    platform::report::Band& RodapePadrao(bool comEmpresa);
    // The same footer on another report of the form (the second report of a composite).
    platform::report::Band& RodapePadrao(bool comEmpresa, platform::report::Report& relatorio);

private:
    void InicioPadrao();
    struct Configuravel {
        platform::report::Item* item;
        Legenda legenda;
        QString sufixo; // the layout's punctuation after the caption (":")
    };
    std::vector<Configuravel> configuraveis_;
};

// The built-in caption of a configurable heading and the TAB_PARAMETRO column that renames it.
QString ColunaLegenda(Legenda legenda);
QString LegendaPadrao(Legenda legenda);

// One run of a report form of class R kept in the global `global`: created
// when the run starts (any form left there is released first) and released,
// with its report, when the run ends, whichever way it ends; the global is null
// afterwards.
template <class R>
class RelatorioEmExecucao {
public:
    explicit RelatorioEmExecucao(R*& global) : global_(global)
    {
        delete global_;
        global_ = nullptr;
        global_ = new R();
        try {
            global_->AplicaLegendas();
        } catch (...) {
            libera();
            throw;
        }
    }
    ~RelatorioEmExecucao() { libera(); }
    RelatorioEmExecucao(const RelatorioEmExecucao&) = delete;
    RelatorioEmExecucao& operator=(const RelatorioEmExecucao&) = delete;

    R* operator->() const { return global_; }
    R& operator*() const { return *global_; }

private:
    void libera()
    {
        R* form = global_;
        global_ = nullptr;
        delete form;
    }
    R*& global_;
};
