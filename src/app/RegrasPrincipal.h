#pragma once
#include <QString>
#include <QStringList>

// The main window's decisions, apart from its widgets.
namespace principal {

inline const QString kTituloAplicacao = QStringLiteral("Gerador de Arquivos - SIOPE");
inline const QString kLegenda =
    QStringLiteral("Gerador de Arquivos - SIOPE - Sistema de Informações sobre Orçamentos Públicos em Educação");
inline const QString kPerguntaCamposDespesa = QStringLiteral(
    "O Relacionamento das Fichas nas áreas dentro do programa SIOPE é de sua resposanbilidade!!\r\r"
    "Caso não queira prosseguir, as Fichas serão unificadas no campo principal de cada área\r\r"
    "Deseja Continuar?");

// Whether the state gets the menu items of the resource-link groups and of the own resources: not for
// the states whose own-resource rule is fixed by their accounting rules.
bool mostraParametrosDoEstado(const QString& est);

// The window caption: the plain one, or, when "SIOPE_QUAX8.EXE" is in the program's folder, extended
// with the date of the last change of "SIOPE_QUAX8_2018.EXE" (of "SIOPE_QUAX8.EXE" itself when that
// file is missing) and the version.
QString legendaPrincipal(const QString& pastaPrograma, const QString& versao);

// The command line: `siope [--pasta-ini DIR] [USUARIO]`, or `siope --help` / `--version`, answered on the
// terminal without a window.
struct Argumentos {
  QString pastaIni;
  QString usuario;
  QString erro;          // not empty: the command line was wrong
  bool ajuda = false;    // --help or -h
  bool versao = false;   // --version
};
Argumentos leArgumentos(const QStringList& argumentos);  // without the program name
inline const QString kUso = QStringLiteral("Uso: siope [--pasta-ini PASTA] [USUARIO]");
// What --help prints: the usage and what each part means.
QString textoDeAjuda();

}  // namespace principal
