#pragma once

// The contents of the location and volume labels, and the printing of the
// location label for the storage-location register.

#include <QByteArray>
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

// A text as labels print it: trimmed and without accents.
QString LimpaTexto(const QString& texto);

// The complete jobs (heat 17, dot size 12, one copy).
QByteArray EtiquetaLocal(const DadosEtiquetaLocal& dados);
QByteArray EtiquetaVolume(const DadosEtiquetaVolume& dados);

// The message shown before a location or volume label is printed.
QString AvisoImpressora();

// Prints the label of a storage location: shows the printer warning, builds the
// job and sends it to the label port, or shows it in the label preview when
// `visualizar` is set or no port is configured. True when the port accepted the
// job. Saving a pending change of the record first is the caller's part.
bool ImprimeEtiquetaLocal(const DadosEtiquetaLocal& dados, bool visualizar = false);

} // namespace printing
