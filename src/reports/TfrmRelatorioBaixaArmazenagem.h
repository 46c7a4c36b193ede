#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The printed exit document: "Baixas da Armazenagem" (the document's header, its
// customer and representative, its lines) followed by "Resumo por Produto" (the
// quantity of each product code), in one preview.
class TfrmRelatorioBaixaArmazenagem : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioBaixaArmazenagem(QObject* parent = nullptr);

    // The summary per product and its report.
    platform::data::DataSet* IBQ_Resumo;
    platform::report::Report qrResumo;

    // Opens the lines of the exit `idArmazena` and its summary; false when it has no line.
    bool Abre(std::int64_t idArmazena);
    // Both reports laid out in one document titled "Relatorio de Baixa da Armazenagem".
    platform::report::Document Gera();
    void Visualiza(QWidget* pai = nullptr);

    // City (up to 30 characters, " - " and the state), phone and commercial contact
    // of a person, each the first by key.
    struct DadosPessoa {
        QString cidade, fone, contato;
    };
    static DadosPessoa LeDadosPessoa(const platform::db::Value& idPessoa);

protected:
    void InicioRelatorio() override;

private:
    void Layout();
};

extern TfrmRelatorioBaixaArmazenagem* frmRelatorioBaixaArmazenagem;
