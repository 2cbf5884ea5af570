#pragma once

// Copies every field of one described type into the field of the same name and type of another
// (both list their fields, value_type.h / json_model.h). Fields without a namesake of the same
// type are left alone for the caller to set. The pairing is found at compile time.

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tavix {

class FieldCopy {
public:
    template <typename To, typename From>
    static void into(To& to, const From& from)
    {
        constexpr std::size_t count = std::tuple_size_v<decltype(To::fields())>;
        [&]<std::size_t... I>(std::index_sequence<I...>) { (copyOne<I>(to, from), ...); }(std::make_index_sequence<count>{});
    }

    template <typename To, typename From>
    static To byName(const From& from)
    {
        To to;
        into(to, from);
        return to;
    }

private:
    template <typename Fields>
    static constexpr std::size_t indexOf(const Fields& fields, std::string_view name)
    {
        std::size_t found = std::tuple_size_v<Fields>;
        std::size_t index = 0;
        std::apply([&](const auto&... each) { ((found = (found == std::tuple_size_v<Fields> && std::string_view(each.name) == name) ? index : found, ++index), ...); },
                   fields);
        return found;
    }

    template <typename F>
    struct MemberClass;
    template <template <typename, typename> class Field, typename C, typename M>
    struct MemberClass<Field<C, M>> {
        using type = C;
        using member = M;
    };

    template <std::size_t I, typename To, typename From>
    static void copyOne(To& to, const From& from)
    {
        constexpr auto toField = std::get<I>(To::fields());
        constexpr std::size_t j = indexOf(From::fields(), toField.name);
        if constexpr (j < std::tuple_size_v<decltype(From::fields())>) {
            constexpr auto fromField = std::get<j>(From::fields());
            using ToMember = typename MemberClass<std::remove_cvref_t<decltype(toField)>>::member;
            using FromMember = typename MemberClass<std::remove_cvref_t<decltype(fromField)>>::member;
            if constexpr (std::is_same_v<ToMember, FromMember>) {
                to.*(toField.member) = from.*(fromField.member);
            }
        }
    }
};

}  // namespace tavix
