#pragma once
// The model of the unit under test: its name, CAN node id, type code and model number.

#include <QObject>
#include <QString>

class BlockTESMAR : public QObject
{
    Q_OBJECT

public:
    BlockTESMAR(const QString& name, int nodeId, int option);
    ~BlockTESMAR() override;

    virtual QString GetTypeName() const = 0;
    virtual uint GetModelNumber() const = 0;

    // The first run of decimal digits in the text as a number; 0 when there is none.
    static uint ExtractNumber(const QString& text);

    QString name;
    int option;
    int nodeId;
    QString text;

protected:
    // The number written after the type code at the front of the name; 0 when it is empty or no number.
    uint NumberAfter(const QString& typeCode) const;
};
