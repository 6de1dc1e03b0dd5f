#pragma once
#include <QString>
#include <memory>

#include "platform/reportengine/Report.h"

class Tdm;

// The report of the error list window (TFrmErros): portrait A4, a header with the exercise label, the
// entity's name, address and CNPJ, the title "RELATORIO DE ERROS EXPORTAÇÃO SAGRES" and the page number,
// and one stretching memo holding the window's text (it continues on as many pages as it needs).
namespace relatorios {

// What the header shows of the municipality record (CADCLI).
struct EntidadeRelatorio {
  QString nome;      // CLNT1
  QString endereco;  // ENDERE
  QString cnpj;      // CGC
};

// Reads the municipality record again through the database context.
EntidadeRelatorio entidadeDoCliente(Tdm& dm);

// The layout, with the labels lblExercicio, lblEntidade, lblEndereco, lblCnpj and the memo memErros.
std::unique_ptr<report::Report> layoutRelatorioErros();

// The layout with the header labels set and the memo holding `texto`; without text the report prints its
// header over an empty page.
std::unique_ptr<report::Report> relatorioErros(const EntidadeRelatorio& entidade, const QString& texto);

}  // namespace relatorios
