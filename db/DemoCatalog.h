#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The chart and budget of the demo municipality (Modelandia/SP): revenue accounts, expense categories,
// budget record templates and the SIOPE codes they relate to. The exercise databases and the SIOPE code
// lists are both written from these tables, so every code the databases use is in the lists.
namespace suite::demo {

constexpr int kYear = 2018;           // the exercise with movements
constexpr int kFollowingYear = 2019;  // budget only
constexpr unsigned kIn2018 = 1;
constexpr unsigned kIn2019 = 2;
constexpr unsigned kBothYears = kIn2018 | kIn2019;

inline const QString kCity = QStringLiteral("MODELANDIA");

// A revenue account with its budget record. The code has eight levels: the four digits of the first
// group, then ".dd", ".d", ".d" (the national code) and ".dd" (the municipality's detail).
struct RevenueTemplate {
  const char* codre;
  const char* groupName;   // level 5
  const char* name;        // level 7, the national account (level 6 is the same without " - Principal")
  const char* detailName;  // level 8
  int entity;
  const char* tipo;
  const char* vin;  // VINGRUPO + VINCODIGO
  const char* fongrupo;
  const char* foncodigo;
  const char* fonteStn;
  qint64 forecast;  // reais, exercise 2018
  int deduction;    // 0 none, else the index of the FUNDEB deduction (1..6)
  unsigned years;
  char season;  // 'F' flat through the year, 'Q' first quarter (IPTU), 'N' nothing collected
};

struct Deduction {
  const char* codreRef;  // the deduction account
  const char* name;
};

// A budget record of expense.
struct ExpenseTemplate {
  int entity;
  const char* codlo;
  const char* funcao;
  const char* subfuncao;
  const char* programa;
  const char* projativ;
  const char* catec;
  const char* tipo;
  const char* fongrupo;
  const char* foncodigo;
  const char* fonteStn;
  const char* vin;
  qint64 dotac;          // reais, exercise 2018
  int siopeId;           // 0 none
  char infantil;         // 'C' creche, 'P' pré-escola, 0 not function 365
  char pattern;          // 'P' payroll (monthly), 'C' current expense, 'K' capital
  const char* desdobro;  // desdobro of the commitments when it differs from the record's (nullptr: same)
  unsigned years;
  bool extra;  // extra-budgetary record
};

struct Named {
  const char* code;
  const char* name;
};

struct SiopeField {
  int id;
  int grupo;
  const char* crechePreescola;
  const char* excetoFundeb;
  const char* subfuncao;
  const char* descricao;
  const char* campo;
};

struct Entity {
  int empresa;
  const char* nome;
  const char* mnome;
  const char* endereco;
  const char* bairro;
  const char* cgc;
  const char* tipo;
  const char* codAudesp;
};

struct ResourceSource {  // FONCODIGO
  const char* code;
  const char* name;
  const char* grupo;
  const char* vinculado;  // 'N' own resource
};

// Tables (each ends where its span ends).
struct Catalog {
  const RevenueTemplate* revenues;
  int revenueCount;
  const Deduction* deductions;
  int deductionCount;
  const Named* revenueTitles;
  int revenueTitleCount;  // RECTAB names of levels 1 to 4
  const ExpenseTemplate* expenses;
  int expenseCount;
  const Named* categories;
  int categoryCount;  // TABCATEC
  const SiopeField* siopeFields;
  int siopeFieldCount;
  const Entity* entities;
  int entityCount;
  const ResourceSource* sources;
  int sourceCount;
};

const Catalog& catalog();

// Digits of a code ("1718.05.1.1.01" -> "1718051101").
QString digits(const QString& code);
// SIOPE revenue account of a revenue code: "4", the eight digits of the national code, "00".
QString siopeRevenueCode(const QString& codre);
// SIOPE deduction account of the revenue code deducted: "49", its eight national digits, "0".
QString siopeDeductionCode(const QString& codre);
// SIOPE expense account of a category: "3", its eight digits, "00" (3.1.90.11.00 -> 33190110000).
QString siopeExpenseCode(const QString& catec);
// The national part of a revenue code in digits (first eight): what the TABDEF correlation is keyed on.
QString nationalDigits(const QString& codre);
// Name of a level-6 revenue account from its level-7 name.
QString levelSixName(const QString& levelSeven);

}  // namespace suite::demo
