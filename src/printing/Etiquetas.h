#pragma once

// The contents of the location, volume and shipping labels, and the printing
// of the location label for the storage-location register.

#include <QByteArray>
#include <QDate>
#include <QString>

namespace printing {

// The values of one storage location as its register shows them, and the
// captions of the register's three address levels (lblCodigoLocal,
// lblCodigoDivisao, lblSubDivisao) as shown on the screen.
struct DadosEtiquetaLocal {
    QString SG_LOCAL_ARMAZENA;
    QString CD_LOCAL;
    QString CD_DIVISAO;
    QString CD_SUB_DIVISAO;
    QString CD_CLASSE_ABC;
    QString legendaLocal;
    QString legendaDivisao;
    QString legendaSubDivisao;
};

// One presentation in one storage location: the location's values, the
// presentation's abbreviation and the level names of TAB_PARAMETRO as stored
// (an empty name prints empty).
struct DadosEtiquetaVolume {
    QString SG_LOCAL_ARMAZENA;
    QString SG_APRES_PRODUTO;
    QString CD_LOCAL;
    QString CD_DIVISAO;
    QString CD_SUB_DIVISAO;
    QString NM_LOCAL_ARM;
    QString NM_DIVISAO_ARM;
    QString NM_SUB_DIVISAO_ARM;
    QString DS_APRESENTACAO;
};

// One labelled volume of an order: its values as MOV_NF_EXPEDICAO holds them,
// the customer's order reference, and the addressee (the order's customer at
// its delivery address) and sender (the company at its billing address) with
// their address line (street, number, complement and district), CEP as stored
// and city line (city and state).
struct DadosEtiquetaExpedicao {
    QString NO_VOLUME;
    QString QT_VOLUME;
    QString CD_RASTREAMENTO;
    QString DS_NUMERO_NF;
    QDate DT_IMPRESSAO;
    QString DS_PEDIDO_CLIENTE;
    QString nomeDestinatario;
    QString enderecoDestinatario;
    QString cepDestinatario;
    QString cidadeDestinatario;
    QString nomeRemetente;
    QString enderecoRemetente;
    QString cepRemetente;
    QString cidadeRemetente;
};

// The address line of a label: street + ", Nº " + number + ", " + complement
// + " - " + district, each part trimmed.
QString LinhaEndereco(const QString& logradouro, const QString& numero, const QString& complemento, const QString& bairro);
// The city line of a label: the trimmed city + " - " + the state.
QString LinhaCidade(const QString& cidade, const QString& estado);

// A text as labels print it: trimmed and without accents.
QString LimpaTexto(const QString& texto);

// The complete jobs (heat 17, dot size 12, one copy).
QByteArray EtiquetaLocal(const DadosEtiquetaLocal& dados);
QByteArray EtiquetaVolume(const DadosEtiquetaVolume& dados);
// The shipping label of one volume (heat 15, dot size 11, one copy). The
// addressee's address line prints in two lines of 63 characters; anything
// beyond 126 is left out.
QByteArray EtiquetaExpedicao(const DadosEtiquetaExpedicao& dados);

// The message shown before a location or volume label is printed.
QString AvisoImpressora();

// Prints the label of a storage location: shows the printer warning, builds the
// job and sends it to the label port, or shows it in the label preview when
// `visualizar` is set or no port is configured. True when the port accepted the
// job. Saving a pending change of the record first is the caller's part.
bool ImprimeEtiquetaLocal(const DadosEtiquetaLocal& dados, bool visualizar = false);

} // namespace printing
