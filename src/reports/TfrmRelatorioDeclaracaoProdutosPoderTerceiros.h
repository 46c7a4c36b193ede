#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The declaration of goods held by third parties: for every responsible person
// of consignment locations, on a page of its own, the products the person holds
// at a date with their value, the acceptance sentence and the signature block.
class TfrmRelatorioDeclaracaoProdutosPoderTerceiros : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioDeclaracaoProdutosPoderTerceiros(QObject* parent = nullptr);

    platform::report::Item *qrlPosicao, *qrlDeclaracao2, *qrlCnpjCpf;

    // The whole statement; `responsavel` 0 for every person.
    static ConsultaRelatorio Consulta(const QDate& posicao, const platform::db::Value& responsavel);

protected:
    void InicioRelatorio() override;

private:
    void Layout();
};

extern TfrmRelatorioDeclaracaoProdutosPoderTerceiros* frmRelatorioDeclaracaoProdutosPoderTerceiros;
