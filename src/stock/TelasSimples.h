#pragma once

#include "forms/TfrmCadastroPadrao.h"

namespace platform::widgets {
class DBEdit;
class DBGrid;
} // namespace platform::widgets

// A register of a code and a description: "Sigla" in upper case and "Descrição",
// on the record page and as the two grid columns.
class TfrmSiglaDescricao : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    platform::widgets::DBEdit* edtSigla;
    platform::widgets::DBEdit* edtDescricao;
    platform::widgets::DBGrid* DBGrid1;

protected:
    TfrmSiglaDescricao(const QString& titulo, platform::data::DataSet* dataSet, const QString& campoSigla, int tamanhoSigla,
                       const QString& campoDescricao, int tamanhoDescricao, QWidget* parent);
};

// "Apresentações do Produto": the packing units a product is kept in.
class TfrmApresentacaoProduto : public TfrmSiglaDescricao {
    Q_OBJECT
public:
    explicit TfrmApresentacaoProduto(QWidget* parent = nullptr);
};

// "Padrões de Qualidade": list 51 of the option table.
class TfrmPadraoQualidade : public TfrmSiglaDescricao {
    Q_OBJECT
public:
    explicit TfrmPadraoQualidade(QWidget* parent = nullptr);
};
