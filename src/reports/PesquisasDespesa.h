#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class Tdm;

// The look-ups behind the expense report window's fields. A typed code reaches SQL only as a bound value;
// a code that is not a number where the column is numeric is simply not found.
namespace pesquisasdespesa {

// Budget-record types for the list "Tipo da Ficha de Despesa" ("SELECT DISTINCT TIPO FROM DESDIS").
QStringList tiposDeFicha(Tdm& dm);
// "FONCODIGO-description (first 50 characters)" per resource source.
QStringList itensFonCodigo(Tdm& dm);

std::optional<QString> nomeEmpresa(Tdm& dm, const QString& codigo);
std::optional<QString> descricaoGrupo(Tdm& dm, const QString& codigo);
bool existeInduso(Tdm& dm, const QString& codigo);
bool existeFonGrupo(Tdm& dm, const QString& codigo);
// The national treasury source as the field shows it: points dropped, then "d.ddd" ("1500" -> "1.500").
QString formataFonteStn(const QString& texto);
bool existeFonteStn(Tdm& dm, const QString& fonte);
// Links beginning with the group (and code) typed.
bool existeVinGrupo(Tdm& dm, const QString& grupo);
bool existeVinCodigo(Tdm& dm, const QString& grupo, const QString& codigo);

}  // namespace pesquisasdespesa
