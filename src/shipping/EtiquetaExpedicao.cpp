/*
 * Draws tracking codes from a transport modality's numbering range, writes one shipping row per
 * volume of an order, and reads those rows back as label data. ConsultaFaixaRastreamento reports
 * what is left of the range before a labelling. GravaEtiquetagem runs inside the caller's unit: it
 * cancels the order's earlier rows, then for each volume advances the modality's counter, reads it
 * back, builds the code with CodigoRastreamento and inserts the row, and finally updates the
 * order's carrier, number and volume count. DadosEtiquetasExpedicao joins the rows that are not
 * cancelled with the recipient's and the sender's names and addresses for printing.
 */
#include "shipping/EtiquetaExpedicao.h"

#include "common/UnFuncoes.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>

using platform::db::DatabaseError;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;

namespace {

// As many tries as every other new key gets.
constexpr int TentativasChave = 12;
// Tries of the range counter while other workstations hold it. Each try waits
// for the holder as long as the transaction's lock time-out; when the holder
// commits meanwhile the server refuses the update as a conflict, and the next
// try at once (no pause, or the holder's next labelling would take the row
// again first) reads the committed counter.
constexpr int TentativasContador = 12;

// A null column becomes empty text, so the label and code fields never carry a null.
QString texto(const Value& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Worked example: "12345678" gives 1·8 + 2·6 + 3·4 + 4·2 + 5·3 + 6·5 + 7·9 + 8·7 = 204; 204 mod 11
// = 6, so the digit is 11 − 6 = 5.
int DigitoRastreamento(const QString& numero)
{
    static const int pesos[8] = {8, 6, 4, 2, 3, 5, 9, 7};
    int soma = 0;
    // Only the first eight characters are weighed; a shorter text simply adds fewer terms.
    for (int i = 0; i < 8 && i < numero.size(); ++i) {
        const int d = numero.at(i).isDigit() ? numero.at(i).digitValue() : 0;
        // std::max keeps a negative digitValue from being subtracted from the sum.
        soma += std::max(d, 0) * pesos[i];
    }
    const int resto = soma % 11;
    if (resto == 0)
        return 5;
    if (resto == 1)
        return 0;
    return 11 - resto;
}

QString CodigoRastreamento(const QString& prefixo, const QString& numero, const QString& sufixo)
{
    // The check digit is computed over the same padded text that goes into the code, so the
    // printed digits and their check digit agree.
    const QString oito = CompletaZeros(numero, 8);
    return prefixo + oito + QString::number(DigitoRastreamento(oito)) + sufixo;
}

// The QString is kept beside the narrow what() text, so the user's message is shown as it was
// given.
RecusaEtiquetagem::RecusaEtiquetagem(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem)
{
}

QString SemCodigoRastreamento()
{
    return QStringLiteral("Não existe mais Código de Rastreamento Disponível.");
}

QString PoucosCodigosRastreamento()
{
    return QStringLiteral("Restam apenas 50 Códigos de Rastreamento.");
}

SaldoFaixaRastreamento ConsultaFaixaRastreamento(Transaction& transacao, int modalidade)
{
    Query q(transacao, QStringLiteral(" select tmt.no_maximo, tmt.no_proximo_numero, (tmt.no_maximo - tmt.no_proximo_numero) as Total"
                                      " from tab_modalidade_transporte tmt where tmt.id_modalidade_transporte = :MODALIDADE"));
    q.setParam(QStringLiteral("MODALIDADE"), modalidade);
    q.open();
    SaldoFaixaRastreamento r;
    if (!q.next())
        return r;
    r.existe = true;
    // In SQL, Total is null when either the maximum or the next number is null, which marks the
    // range as not set; for example, a maximum of 1000 and a next number of 950 leave 50.
    r.definida = !q.value(2).isNull();
    r.total = r.definida ? q.value(2).toInteger() : 0;
    return r;
}

void GravaEtiquetagem(Transaction& transacao, const Etiquetagem& e)
{
    {
        // Only rows still marked 'N' are cancelled; they stay in the table, but
        // DadosEtiquetasExpedicao no longer reads them.
        Query cancela(transacao, QStringLiteral(" update MOV_NF_EXPEDICAO set st_cancelada = 'S' where id_nf_comercio = :PEDIDO"
                                                " and st_cancelada = 'N'"));
        cancela.setParam(QStringLiteral("PEDIDO"), e.pedido);
        cancela.execute();
    }

    // The counter is advanced first and read back in the same transaction: the
    // number drawn is the one before the advance, and the row stays locked by
    // this unit until it ends, so no other workstation can draw it too.
    Query avanca(transacao, QStringLiteral(" update tab_modalidade_transporte set no_proximo_numero = no_proximo_numero + 1"
                                           " where id_modalidade_transporte = :MODALIDADE"));
    Query le(transacao, QStringLiteral(" select CD_PREFIXO, NO_PROXIMO_NUMERO, CD_SUFIXO, NO_MAXIMO from tab_modalidade_transporte"
                                       " where id_modalidade_transporte = :MODALIDADE"));
    Query insere(transacao, QStringLiteral(" INSERT INTO MOV_NF_EXPEDICAO(ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME,"
                                           " ID_MODALIDADE_TRANSPORTE, ST_AR, QT_VOLUME, DS_NUMERO_NF, DT_IMPRESSAO, ST_CANCELADA)"
                                           " VALUES (:ID, :PEDIDO, :CODIGO, :VOLUME, :MODALIDADE, :AR, :QTDE, :NUMERO, :DATA, 'N')"));
    const QString tabela = QStringLiteral("MOV_NF_EXPEDICAO"), coluna = QStringLiteral("ID_NF_EXPEDICAO");
    // ProximoID is read only when at least one volume will be inserted.
    int proximo = e.volumes > 0 ? ProximoID(transacao, tabela, coluna) : 0;
    for (int volume = 1; volume <= e.volumes; ++volume) {
        for (int vez = 1;; ++vez) {
            avanca.setParam(QStringLiteral("MODALIDADE"), e.modalidade);
            try {
                avanca.execute();
                break;
            } catch (const DatabaseError& erro) {
                // Only a lock conflict is retried here; any other error, or the last try, goes to
                // the caller.
                if (erro.kind() != DatabaseError::Kind::LockConflict || vez >= TentativasContador)
                    throw;
            }
        }
        // No row updated means the modality does not exist.
        if (avanca.rowsAffected() != 1)
            throw RecusaEtiquetagem(QStringLiteral("Informe a Modalidade de Transporte."));
        le.setParam(QStringLiteral("MODALIDADE"), e.modalidade);
        le.open();
        if (!le.next())
            throw RecusaEtiquetagem(QStringLiteral("Informe a Modalidade de Transporte."));
        const QString prefixo = texto(le.value(0)), sufixo = texto(le.value(2));
        const Value avancado = le.value(1), maximo = le.value(3);
        le.close();
        // A range that is not set, or a number past its maximum, draws nothing.
        if (avancado.isNull() || maximo.isNull() || avancado.toInteger() - 1 > maximo.toInteger())
            throw RecusaEtiquetagem(SemCodigoRastreamento());
        // The read value is already advanced, so the drawn number is one less: with a maximum of
        // 1000, reading 1001 draws 1000, while reading 1002 draws 1001, which the check above
        // refuses.
        const QString codigo = CodigoRastreamento(prefixo, QString::number(avancado.toInteger() - 1), sufixo);

        // Same key retry as the counting exit: a disputed key is never tried twice, and the key
        // counts on by one after each success.
        for (int vez = 1;; ++vez) {
            insere.setParam(QStringLiteral("ID"), proximo);
            insere.setParam(QStringLiteral("PEDIDO"), e.pedido);
            insere.setParam(QStringLiteral("CODIGO"), codigo);
            insere.setParam(QStringLiteral("VOLUME"), volume);
            insere.setParam(QStringLiteral("MODALIDADE"), e.modalidade);
            insere.setParam(QStringLiteral("AR"), e.comAR ? QStringLiteral("S") : QStringLiteral("N"));
            insere.setParam(QStringLiteral("QTDE"), e.volumes);
            // A blank number is stored as null, not as spaces.
            insere.setParam(QStringLiteral("NUMERO"), e.numeroNF.trimmed().isEmpty() ? Value() : Value(e.numeroNF));
            insere.setParam(QStringLiteral("DATA"), e.data);
            try {
                insere.execute();
                break;
            } catch (const DatabaseError& erro) {
                if (!DisputaDeChave(erro, coluna) || vez >= TentativasChave)
                    throw;
            }
            PausaDisputaDeChave(vez);
            proximo = std::max(proximo + 1, ProximoID(transacao, tabela, coluna));
        }
        ++proximo;
    }

    Value transportador;
    {
        // A modality with no row leaves the carrier null, and the order then keeps its own.
        Query q(transacao, QStringLiteral(" select id_transportador from tab_modalidade_transporte where id_modalidade_transporte = :MODALIDADE"));
        q.setParam(QStringLiteral("MODALIDADE"), e.modalidade);
        q.open();
        if (q.next())
            transportador = q.value(0);
    }
    // A value the order keeps is written as its own column.
    const bool trocaTransportadora = !transportador.isNull() && transportador.toInteger() != 0;
    const QString numero = e.numeroNF.trimmed();
    // Each kept column is assigned to itself in the text, so a placeholder, and its setParam
    // below, appears only when a new value is written.
    Query pedido(transacao, QStringLiteral(" update mov_nf_comercio mc set mc.id_transportadora = ")
                                + (trocaTransportadora ? QStringLiteral(":TRANSPORTADORA") : QStringLiteral("id_transportadora"))
                                + QStringLiteral(", mc.ds_numero = ") + (numero.isEmpty() ? QStringLiteral("ds_numero") : QStringLiteral(":NUMERO"))
                                + QStringLiteral(", mc.no_volumes = :VOLUMES where mc.id_nf_comercio = :PEDIDO"));
    if (trocaTransportadora)
        pedido.setParam(QStringLiteral("TRANSPORTADORA"), transportador);
    if (!numero.isEmpty())
        pedido.setParam(QStringLiteral("NUMERO"), numero);
    pedido.setParam(QStringLiteral("VOLUMES"), e.volumes);
    pedido.setParam(QStringLiteral("PEDIDO"), e.pedido);
    pedido.execute();
}

namespace {

// Name, address line, postal code and city line of one side of a label.
struct Pessoa {
    QString nome, endereco, cep, cidade;
};

// The first row of a person with one of its addresses: `juncao` joins the
// order (mc) to the person (pe) and the address (cep).
Pessoa lePessoa(Transaction& transacao, int pedido, const QString& juncao)
{
    // Left joins keep the person when no address matches, giving empty address fields; ordering by
    // address key picks the lowest one when several match.
    Query q(transacao, QStringLiteral(" select pe.nm_pesquisa, cep.nm_logradouro, cep.ds_numero, cep.ds_complemento, cep.nm_bairro,"
                                      " cep.no_cep, tc.nm_cidade, tc.sg_estado from mov_nf_comercio mc")
                           + juncao
                           + QStringLiteral(" left join tab_cidade tc on (tc.id_cidade = cep.id_cidade)"
                                            " where mc.id_nf_comercio = :PEDIDO order by cep.id_end_pessoa"));
    q.setParam(QStringLiteral("PEDIDO"), pedido);
    q.open();
    Pessoa p;
    if (!q.next())
        return p;
    p.nome = texto(q.value(0)).trimmed();
    p.endereco = printing::LinhaEndereco(texto(q.value(1)), texto(q.value(2)), texto(q.value(3)), texto(q.value(4)));
    p.cep = texto(q.value(5));
    p.cidade = printing::LinhaCidade(texto(q.value(6)), texto(q.value(7)));
    return p;
}

} // namespace

// The recipient is read through the order's delivery address, the sender through the company's
// address marked st_fatura 'S'; both are read once and copied into every label.
QList<printing::DadosEtiquetaExpedicao> DadosEtiquetasExpedicao(Transaction& transacao, int pedido)
{
    const Pessoa destinatario = lePessoa(
        transacao, pedido,
        QStringLiteral(" inner join cad_pessoa pe on (pe.id_pessoa = mc.id_destinatario_remetente)"
                       " left join cad_end_pessoa cep on (cep.id_pessoa = pe.id_pessoa and cep.id_end_pessoa = mc.id_end_entrega)"));
    const Pessoa remetente = lePessoa(transacao, pedido,
                                      QStringLiteral(" inner join cad_pessoa pe on (pe.id_pessoa = mc.id_empresa)"
                                                     " left join cad_end_pessoa cep on (cep.id_pessoa = pe.id_pessoa and cep.st_fatura = 'S')"));
    QString pedidoCliente;
    {
        Query q(transacao, QStringLiteral(" select mc.DS_PEDIDO_CLIENTE from mov_nf_comercio mc where mc.id_nf_comercio = :PEDIDO"));
        q.setParam(QStringLiteral("PEDIDO"), pedido);
        q.open();
        if (q.next())
            pedidoCliente = texto(q.value(0));
    }
    QList<printing::DadosEtiquetaExpedicao> r;
    // Cancelled rows are left out; rows sharing a volume number come in key order.
    Query q(transacao, QStringLiteral(" select CD_RASTREAMENTO, NO_VOLUME, ID_MODALIDADE_TRANSPORTE, ST_AR, QT_VOLUME, DS_NUMERO_NF,"
                                      " DT_IMPRESSAO from mov_nf_expedicao where id_nf_comercio = :PEDIDO and st_cancelada <> 'S'"
                                      " order by NO_VOLUME, ID_NF_EXPEDICAO"));
    q.setParam(QStringLiteral("PEDIDO"), pedido);
    q.open();
    while (q.next()) {
        printing::DadosEtiquetaExpedicao d;
        d.CD_RASTREAMENTO = texto(q.value(0));
        d.NO_VOLUME = texto(q.value(1));
        d.QT_VOLUME = texto(q.value(4));
        d.DS_NUMERO_NF = texto(q.value(5));
        // A null print date becomes an invalid QDate.
        d.DT_IMPRESSAO = q.value(6).isNull() ? QDate() : q.value(6).toDate();
        d.DS_PEDIDO_CLIENTE = pedidoCliente;
        d.nomeDestinatario = destinatario.nome;
        d.enderecoDestinatario = destinatario.endereco;
        d.cepDestinatario = destinatario.cep;
        d.cidadeDestinatario = destinatario.cidade;
        d.nomeRemetente = remetente.nome;
        d.enderecoRemetente = remetente.endereco;
        d.cepRemetente = remetente.cep;
        d.cidadeRemetente = remetente.cidade;
        r << d;
    }
    return r;
}
