#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/Funcoes.h"
#include "reports/Escopo.h"

// The choices of the expense comparative report window and the SQL condition they make. Every value a
// user types is checked where it enters the condition: dates must be real dates, entity and group codes
// integers, the masked codes digits (with the mask's points and blanks), and every other text is put
// between quotes with its own quotes doubled.
namespace filtrodespesa {

using relatorios::Escopo;  // the same choice as the revenue comparative's

// Fields by meaning; the window's control each comes from in its comment.
struct Opcoes {
  QString dataInicial, dataFinal;  // DATAINICIAL, DATAFINAL: "dd/mm/yyyy"
  Escopo escopo = Escopo::Consolidado;  // REntidade
  QString empresa;                 // editempresa: entity code (Entidade)
  QString grupo;                   // edgrupo: entity group code (Grupo)
  QString nomeGrupo;               // LBLGRUPO: the group's name, printed in the page header
  QString local;                   // edlocal: organisational unit prefix, mask "9999999" (blanks: any digit)
  QString funcional;               // EDFUNCIONAL: functional code prefix, mask "99.999.9999.9999.9999"
  QString categoria;               // edcategoria: economic category prefix, mask "9.9.99.99.99"
  QString induso, fongrupo, fonteStn;  // Edinduso, edfongrupo, EdFonteSTN
  QString vingrupo, vincodigo;         // edVingrupo, edVinCodigo
  QList<funcoes::ItemMarcado> tipos;   // ENS: budget-record types
  QList<funcoes::ItemMarcado> fontes;  // ckFonCodigo: "code-description" items
  bool intra = false, creche = false, preEscola = false;  // ckIntra, ckCreche, ckPreEscola
  bool reserva = true;             // ckReserva
  bool processado = false;         // chprocessado
  bool fichas = true;              // chFicha
  bool destaque = true;            // chDestaque
  QString titulo;                  // Edit1: report title; empty: the default title
  QStringList agrupamentos;        // display names of CboAgrupa1 .. CboAgrupa12 (missing = empty)
};

// A typed date: "dd/mm/yyyy" naming a real day. ConversionError ("'31/02/2018' is not a valid date")
// otherwise.
QDate data(const QString& texto);

// True when a date edit holds nothing ("", or the empty mask "/  /").
bool dataVazia(const QString& texto);

// The entity condition of an entity code: " DESDIS.EMPRESA=7". ConversionError when the code is not an
// integer.
QString condicaoEmpresa(const QString& empresa);

// The filter text: " WHERE " + the entity condition and the conditions of the filled controls joined with
// " AND ", then the checked resource sources OR-ed in parentheses. Empty when nothing filters. AppError
// (or ConversionError) naming the control when a typed value does not fit it.
QString MontaFiltro(const Opcoes& opcoes, const QString& condicaoEntidade);

}  // namespace filtrodespesa
