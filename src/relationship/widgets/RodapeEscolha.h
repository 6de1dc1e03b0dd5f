#pragma once

class QDialog;
class QHBoxLayout;
class QLabel;
class QWidget;

// The foot of the lists a user picks a code or a field from (SIOPE code list, field list): a bold status
// line and the "&OK" (accept) and "&Voltar" (reject) buttons at the right.
namespace rodape_escolha {

QLabel* rotuloStatus(QWidget* pai);
QHBoxLayout* botoesOkVoltar(QDialog* janela);

}  // namespace rodape_escolha
