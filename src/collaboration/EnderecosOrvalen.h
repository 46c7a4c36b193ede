#pragma once

#include <QString>

// The maker's addresses the program shows or opens: the web site (plain and
// secure), the support and information mailboxes and the tutorial page. They are
// kept here and nowhere else; tests point them at servers of their own.
struct EnderecosOrvalen {
    QString site;
    QString siteSeguro;
    QString emailSuporte;
    QString emailInformacoes;
    QString tutorial;
    // Seconds the trial request to the secure site may take before the plain
    // address is used.
    int esperaSiteSeguro = 3;
};

EnderecosOrvalen& Enderecos();
// Puts the maker's addresses back (after a test changed them).
void RestauraEnderecos();
