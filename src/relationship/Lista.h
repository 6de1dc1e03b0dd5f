#pragma once
#include <QString>

#include "platform/dataset/ClientDataSet.h"

// The code list window (TFLista) without its window: SIOPE's code list read from `Arquivo`, searched by
// code prefix and description, read-only.
class Lista {
 public:
  Lista();

  QString Arquivo;  // full name of the list file
  ClientDataSet cdsLista;

  // The filter of a search: the code (digits only; anything else typed is dropped) as a prefix, the
  // description (any case) as a part; empty when both are empty.
  static QString filtro(const QString& codigo, const QString& descricao);
  // Digits only, at most 10: what the code edit accepts of a typed text.
  static QString somenteDigitos(const QString& texto);

  // Reads the list again and applies the search.
  void pesquisa(const QString& codigo, const QString& descricao);

  // The current entry: its code and key; whether it is a title (CHAVE empty or "N"), which is never picked.
  QString codigoAtual() const;
  QString chaveAtual() const;
  bool tituloAtual() const;
  bool tituloNaLinha(int linha) const;
};
