/*
 * Keeps one process-wide set of addresses, built from fixed defaults on first use; Enderecos hands
 * out a writable reference to it and RestauraEnderecos overwrites every field with fresh defaults.
 */
#include "collaboration/EnderecosOrvalen.h"

namespace {

EnderecosOrvalen padrao()
{
    EnderecosOrvalen e;
    e.site = QStringLiteral("http://www.orvalen.com.br");
    e.siteSeguro = QStringLiteral("https://www.orvalen.com.br");
    e.emailSuporte = QStringLiteral("suporte@orvalen.com.br");
    e.emailInformacoes = QStringLiteral("contato@orvalen.com.br");
    e.tutorial = QStringLiteral("https://www.orvalen.com.br/tutoriais/abertura-e-encerramento-do-sistema");
    return e;
}

} // namespace

EnderecosOrvalen& Enderecos()
{
    // Built once, on the first call; later changes made through the reference persist until
    // RestauraEnderecos.
    static EnderecosOrvalen e = padrao();
    return e;
}

void RestauraEnderecos()
{
    Enderecos() = padrao();
}
