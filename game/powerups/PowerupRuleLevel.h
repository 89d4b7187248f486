#pragma once
// One upgrade level of a power-up rule: its price, its text for the store
// and the named numbers that tune the power-up at that level. Variable
// names match without regard to ASCII case; a missing one reads 0.0.
#include <map>
#include <string>

class PowerupRuleLevel
{
public:
    void SetVariable(const std::string& name, float value);
    float GetVariable(const std::string& name) const;

    int m_cost = 0;
    std::string m_description;

private:
    std::map<std::string, float> m_variables;
};
