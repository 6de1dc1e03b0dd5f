#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "TestInstallation.h"

// A small municipality for the comparative reports, written by hand: three entities (two of them in the
// entity group 10; group 20 has none), budget records across powers, organs, units, functions, sources,
// links and types, and their appropriation changes, commitments (two of them reserve commitments),
// liquidations and payments. The same movements are kept here as plain values, so that a test computes
// what every group must total without asking the database.
namespace comparativo {

struct Ficha {
  int ficha, empresa;
  QString poder, orgao, unidade, funcao, subfuncao, programa, projativ, acao;
  QString catec;  // C.G.MM.EE.DD
  int foninduso;
  QString fongrupo, foncodigo;
  int fonro;
  QString fonteStn, vingrupo, vincodigo, tipo;
  double dotac;
  QString creche, preEscola;

  QString categoria() const { return catec.section('.', 0, 0); }
  QString grupo() const { return catec.section('.', 1, 1); }
  QString modalidade() const { return catec.section('.', 2, 2); }
  QString elemento() const { return catec.section('.', 3, 3); }
  QString desdobro() const { return catec.section('.', 4, 4); }
  QString codlo() const { return poder + orgao + unidade; }
  QString cfpro() const { return funcao + '.' + subfuncao + '.' + programa + '.' + projativ + '.' + acao; }
  // The value of a report field ("EMPRESA", "SUBFUNCAO", "ORGAO" = power and organ...) as printed.
  QString campo(const QString& nome) const;
};

struct Alteracao { int ficha; QDate data; double valor; };
struct Empenho { int empenho, ficha; QDate data; double valor; bool reserva; };
struct Baixa { int empenho; QDate data; double valor; };  // liquidation or payment

const std::vector<Ficha>& fichas();
const std::vector<Alteracao>& alteracoes();
const std::vector<Empenho>& empenhos();
const std::vector<Baixa>& liquidacoes();
const std::vector<Baixa>& pagamentos();

// The nine printed amounts of one ficha for the period: DOTACATUAL, EMPMES, EMPATUAL, LIQMES, LIQATUAL,
// PAGOMES, PAGOATUAL, then A PAGAR and SALDO (or, split, the processed and unprocessed amounts to pay).
using Valores = std::array<double, 9>;
Valores valores(const Ficha& f, const QDate& inicio, const QDate& fim, bool comReserva, bool processado);

// Writes the municipality into the installation's current exercise database.
void cria(TestInstallation& inst);

}  // namespace comparativo
