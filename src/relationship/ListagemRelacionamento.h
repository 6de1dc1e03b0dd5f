#pragma once
#include <QImage>
#include <QString>
#include <memory>

#include "platform/reportengine/Report.h"
#include "relationship/Relacionar.h"

class ClientDataSet;
class Tdm;

// "Imprimir\rRelacionamento": the listing of a page of the relationship editor, portrait A4 with 6.35 mm
// margins. A header with the entity (name, address, CNPJ, exercise, logo, page n of m), the listing's
// title, two rules and the column captions; one line per row of the page, in the page's order, with the
// values on screen (unsaved ones included).
namespace listagem_relacionamento {

struct Cabecalho {
  QString nome;      // CLNT1
  QString endereco;  // ENDERE
  QString cnpj;      // CGC
  QString exercicio; // MEXER
  QImage logo;       // LOGO, when the municipality has one
};
Cabecalho cabecalhoDoCliente(Tdm& dm);

QString titulo(TipoRelacao tipo);

std::unique_ptr<report::Report> listagem(TipoRelacao tipo, const ClientDataSet& linhas, const Cabecalho& cabecalho);

}  // namespace listagem_relacionamento
