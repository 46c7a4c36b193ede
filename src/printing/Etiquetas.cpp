/*
 * Builds the PPLA job bytes of the location, volume and shipping labels, and prints the location
 * label. Each builder creates a TrabalhoPPLA, adds one registro per printed field and returns
 * bytes(1). Record headers follow the layout RenderizaEtiqueta reads: rotation, type, horizontal
 * and vertical magnification, a three-digit size, a four-digit row from the bottom, a four-digit
 * column, then the data. Text fields pass through LimpaTexto and barcode data through
 * codigoBarras. ImprimeEtiquetaLocal shows the printer warning before handing the job to
 * ImprimeTrabalho.
 */
#include "printing/Etiquetas.h"

#include "common/UnFuncoes.h"
#include "platform/widgets/Messages.h"
#include "printing/TrabalhoPPLA.h"
#include "printing/Transporte.h"

namespace printing {

namespace {

// Location and volume labels: head heat 17, dots twice as high as wide.
TrabalhoPPLA novoTrabalho()
{
    // Shared by the location and volume labels so both print with the same heat and dot size; the
    // shipping label builds its own TrabalhoPPLA.
    return TrabalhoPPLA(17, 1, 2);
}

QString codigoBarras(const QString& texto)
{
    // Trimmed before MaiusculasLatin1, so surrounding blanks never become encoded characters.
    return MaiusculasLatin1(texto.trimmed());
}

// As a type 9 record with size 003 and magnification 2, each underscore cell is 6 × 2 = 12 dots
// wide, so the ruler spans 65 × 12 = 780 of the 812 dots.
const QString Regua = QString(65, QLatin1Char('_'));

} // namespace

QString LinhaEndereco(const QString& logradouro, const QString& numero, const QString& complemento, const QString& bairro)
{
    // Empty parts still leave their separators: ("Rua A", " 10", "", "Centro") gives "Rua A, Nº
    // 10,  - Centro".
    return logradouro.trimmed() + QStringLiteral(", Nº ") + numero.trimmed() + QStringLiteral(", ") + complemento.trimmed()
           + QStringLiteral(" - ") + bairro.trimmed();
}

QString LinhaCidade(const QString& cidade, const QString& estado)
{
    // Only the city is trimmed; the state goes in as given.
    return cidade.trimmed() + QStringLiteral(" - ") + estado;
}

QString LimpaTexto(const QString& texto)
{
    return RetiraAcentos(texto.trimmed());
}

QByteArray EtiquetaLocal(const DadosEtiquetaLocal& d)
{
    TrabalhoPPLA t = novoTrabalho();
    // Read as the renderer reads it: rotation 1, type A (Code 39 with its text), bar widths 0
    // (printer defaults), bar height 100, row 260 from the bottom, column 100.
    t.registro(QStringLiteral("1A0010002600100"), codigoBarras(d.SG_LOCAL_ARMAZENA));
    // Captions stand at column 10 and codes at column 300, on rows 200, 150 and 100 for the three
    // address levels.
    t.registro(QStringLiteral("192200302000010"), LimpaTexto(d.legendaLocal));
    t.registro(QStringLiteral("192200302000300"), LimpaTexto(d.CD_LOCAL));
    t.registro(QStringLiteral("192200301500010"), LimpaTexto(d.legendaDivisao));
    t.registro(QStringLiteral("192200301500300"), LimpaTexto(d.CD_DIVISAO));
    t.registro(QStringLiteral("192200301000010"), LimpaTexto(d.legendaSubDivisao));
    t.registro(QStringLiteral("192200301000300"), LimpaTexto(d.CD_SUB_DIVISAO));
    t.registro(QStringLiteral("192200301050010"), Regua);
    t.registro(QStringLiteral("192200300500010"), QStringLiteral("Classe:"));
    t.registro(QStringLiteral("192200300500130"), LimpaTexto(d.CD_CLASSE_ABC));
    t.registro(QStringLiteral("192200300020010"), QStringLiteral("Codigo:"));
    t.registro(QStringLiteral("192200300020130"), LimpaTexto(d.SG_LOCAL_ARMAZENA));
    return t.bytes(1);
}

QByteArray EtiquetaVolume(const DadosEtiquetaVolume& d)
{
    // The volume code joins location and presentation with a dot ("A01" and "CX" give "A01.CX");
    // it is both the barcode and the printed "Codigo:" value.
    const QString codigo = d.SG_LOCAL_ARMAZENA + QLatin1Char('.') + d.SG_APRES_PRODUTO;
    TrabalhoPPLA t = novoTrabalho();
    t.registro(QStringLiteral("1A0010002600050"), codigoBarras(codigo));
    t.registro(QStringLiteral("192200302030010"), LimpaTexto(d.NM_LOCAL_ARM));
    t.registro(QStringLiteral("192200302030300"), LimpaTexto(d.CD_LOCAL));
    t.registro(QStringLiteral("192200301530010"), LimpaTexto(d.NM_DIVISAO_ARM));
    t.registro(QStringLiteral("192200301530300"), LimpaTexto(d.CD_DIVISAO));
    t.registro(QStringLiteral("192200301030010"), LimpaTexto(d.NM_SUB_DIVISAO_ARM));
    t.registro(QStringLiteral("192200301030300"), LimpaTexto(d.CD_SUB_DIVISAO));
    t.registro(QStringLiteral("192200300590010"), LimpaTexto(d.DS_APRESENTACAO));
    t.registro(QStringLiteral("192200300590300"), LimpaTexto(d.SG_APRES_PRODUTO));
    t.registro(QStringLiteral("192200300570010"), Regua);
    t.registro(QStringLiteral("192200300010010"), QStringLiteral("Codigo:"));
    t.registro(QStringLiteral("192200300010130"), LimpaTexto(codigo));
    return t.bytes(1);
}

QByteArray EtiquetaExpedicao(const DadosEtiquetaExpedicao& d)
{
    // Shipping labels: head heat 15, dots as high as wide.
    TrabalhoPPLA t(15, 1, 1);
    t.registro(QStringLiteral("121200003550150"), QStringLiteral("Volume:"));
    t.registro(QStringLiteral("121200003550210"), LimpaTexto(d.NO_VOLUME + QStringLiteral(" / ") + d.QT_VOLUME));
    t.registro(QStringLiteral("121200003350150"), QStringLiteral("Pedido:"));
    t.registro(QStringLiteral("121200003350210"), LimpaTexto(d.DS_PEDIDO_CLIENTE));
    t.registro(QStringLiteral("121200003150150"), QStringLiteral("NF:"));
    t.registro(QStringLiteral("121200003150210"), LimpaTexto(d.DS_NUMERO_NF));
    // The leading "B" chooses Code 128 set B; the renderer leaves it out of the printed text.
    t.registro(QStringLiteral("1E2405002500015"), QStringLiteral("B") + codigoBarras(d.CD_RASTREAMENTO));
    t.registro(QStringLiteral("121200002300210"), QStringLiteral("Data da postagem:"));
    // An invalid date prints an empty field rather than an error.
    t.registro(QStringLiteral("121200002300320"), d.DT_IMPRESSAO.isValid() ? d.DT_IMPRESSAO.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // Goes through LimpaTexto only to drop the accent of the literal.
    t.registro(QStringLiteral("121200002300005"), LimpaTexto(QStringLiteral("Destinatário:")));
    t.registro(QStringLiteral("121200002100005"), LimpaTexto(d.nomeDestinatario));
    // A 150-character address prints characters 0–62 here and 63–125 on the next row; the last 24
    // are not printed.
    t.registro(QStringLiteral("121200001900005"), LimpaTexto(d.enderecoDestinatario.mid(0, 63)));
    t.registro(QStringLiteral("121200001700005"), LimpaTexto(d.enderecoDestinatario.mid(63, 63)));
    t.registro(QStringLiteral("121200001500005"), LimpaTexto(d.cepDestinatario + QStringLiteral(" - ") + d.cidadeDestinatario));
    // The "C" prefix chooses set C, so an 8-digit CEP becomes four digit pairs; a hyphen or an odd
    // last digit switches to set B from that point.
    t.registro(QStringLiteral("1E2305000800015"), QStringLiteral("C") + codigoBarras(d.cepDestinatario));
    t.registro(QStringLiteral("121100000700005"), QStringLiteral("Remetente:"));
    t.registro(QStringLiteral("121100000550005"), LimpaTexto(d.nomeRemetente));
    t.registro(QStringLiteral("111100000450005"), LimpaTexto(d.enderecoRemetente));
    // Same row 45 as the sender's address, starting at column 230 after it.
    t.registro(QStringLiteral("111100000450230"),
               LimpaTexto(QStringLiteral(" - ") + d.cepRemetente + QStringLiteral(" - ") + d.cidadeRemetente));
    // The order reference again as a barcode on the bottom row.
    t.registro(QStringLiteral("1E2303000030015"), QStringLiteral("B") + codigoBarras(d.DS_PEDIDO_CLIENTE));
    return t.bytes(1);
}

QString AvisoImpressora()
{
    return QStringLiteral("Esta rotina necessita de uma impressora Argox OS214 Plus instalada na porta LPT1 deste computador.");
}

bool ImprimeEtiquetaLocal(const DadosEtiquetaLocal& dados, bool visualizar)
{
    // Shown through the message backend on every call, before the job is built; under
    // RecordingMessages it is recorded instead of shown.
    platform::widgets::Messages::warning(AvisoImpressora());
    return ImprimeTrabalho(EtiquetaLocal(dados), ArquivoTrabalho::Etiqueta, visualizar);
}

} // namespace printing
