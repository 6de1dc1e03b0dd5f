#pragma once
#include <QString>

class ClientDataSet;

// SIOPE's code lists, as the suite installs them in its table-definition folder (TD): the generator, the
// relationship editor, the code list window and automatic relating all read them through here.
namespace lista_siope {

inline const QString kReceita = QStringLiteral("SIOPE_RECEITA_2016.XML");  // revenue and deduction accounts
inline const QString kDespesa = QStringLiteral("SIOPE_DESPESA_2017.XML");  // expense accounts

// What the relationship windows say when a list is missing.
inline const QString kTabdefDesatualizado = QStringLiteral(
    "Tabdef está desatualizado! Atualize o Modulo \"Definição das Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML "
    "não Encontrado");

// The full name of a list file: the TD folder followed by the file name, as a path of this file system.
QString caminho(const QString& arquivo);
bool existe(const QString& arquivo);

// Loads the list into `lista`; false (and `lista` untouched) when the file is missing. A file that cannot
// be read, or that lacks the fields CODIGO or CHAVE every reader needs, raises DataPacketError (`lista`
// is then untouched, or closed).
bool carrega(ClientDataSet& lista, const QString& arquivo);

// An entry may be related when its CHAVE is neither empty nor "N" (a title); a related code is valid only
// when its entry's CHAVE begins with "#".
bool titulo(const QString& chave);
bool chaveValida(const QString& chave);

}  // namespace lista_siope
