#pragma once
#include <functional>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace platform::data {
class DataSet;
class Field;
} // namespace platform::data

// The sort dialog ("Ordenar", F9): up to three fields of the active screen's
// dataset, each ascending or descending, become the statement's ordering.
class TfrmOrdena : public QDialog {
    Q_OBJECT
public:
    TfrmOrdena(platform::data::DataSet* dataSet, std::function<void(const QString&)> erro, QWidget* parent = nullptr);

    QComboBox* cb1;
    QComboBox* cb2;
    QComboBox* cb3;
    QCheckBox* ckbOrdem1;
    QCheckBox* ckbOrdem2;
    QCheckBox* ckbOrdem3;
    QPushButton* bttOrdena;
    QPushButton* bttAplicar;
    QPushButton* bttFechar;

    void MontaCombos();
    // Rewrites the ordering and reopens the dataset; true when it opened.
    bool MontaQuery();

private:
    platform::data::DataSet* ds_;
    std::function<void(const QString&)> erro_;
    bool montando_ = false;

    QComboBox* combo(int linha) const;
    QCheckBox* inversa(int linha) const;
    platform::data::Field* campoPorLegenda(const QString& legenda) const;
    void escolheu(int linha);
};
