#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// "Relatório de Expedição de Pedidos": the receipt a carrier's collector signs
// for a shipment batch. One line per volume not cancelled (modality, tracking
// code, destination CEP, declared value of the order, delivery receipt), the
// number of volumes, the carrier's stamp and signature boxes, the contracting
// company with its CNPJ and the collector with his CPF.
class TfrmRelatorioExpedicaoPedido : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioExpedicaoPedido(QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Relatório de Expedição de Pedidos"); }

    // The batch: id, date and time, collector's name and CPF.
    platform::data::DataSet* IBQ_Expedicao;

    // Title band texts and the summary's count.
    platform::report::Item *qrlDataHoraExpedicao, *qrlNumeroControle, *qrlDeclaracao, *qrlColetor, *qrlCPFColetor, *qrlContratante,
        *qrlCNPJContratante;
    platform::report::Item* qrxTotal;

    // Opens the batch and its volumes.
    void Carrega(int expedicao);

protected:
    void InicioRelatorio() override;

private:
    void Layout();
};

// A text put through an edit mask ("00.000-999", "000.000.000-00"): the text's
// letters and digits fill the mask's places in order, the mask's other
// characters are put between them; the text ends where its characters end.
// An empty text gives an empty text.
QString FormataMascaraEdicao(const QString& mascara, const QString& texto);

extern TfrmRelatorioExpedicaoPedido* frmRelatorioExpedicaoPedido;
