#pragma once
#include <QString>
#include <vector>

class ClientDataSet;

// A SIOPE code list sorted by CODIGO for the questions the relationship asks of it many times a run:
// whether a related code is valid, and which entry a code prefix proposes. Each answer is a binary search,
// not a scan of the list.
class CodigosSiope {
 public:
  CodigosSiope() = default;
  // Every entry of the list (its filter ignored); codes and keys without their blank padding.
  explicit CodigosSiope(const ClientDataSet& lista);

  bool vazio() const { return entradas_.empty(); }
  int tamanho() const { return static_cast<int>(entradas_.size()); }

  // The list holds an entry with this CODIGO whose CHAVE begins with "#".
  bool valido(const QString& codigo) const;
  // The first entry, in CODIGO order, whose code begins with `prefixo` and whose CHAVE is not "N" (an
  // empty CHAVE counts as not "N"); empty when there is none. An empty prefix looks at the whole list.
  QString primeiroNaoTitulo(const QString& prefixo) const;

 private:
  struct Entrada {
    QString codigo;
    QString chave;
  };
  std::vector<Entrada> entradas_;
  std::vector<int> proximoNaoTitulo_;  // per position: the first position at or after it not marked "N"
};
